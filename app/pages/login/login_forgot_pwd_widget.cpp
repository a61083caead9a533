/*
 * Asks for the phone number or e-mail address of an account whose password is to be reset, on two
 * tabs of one dialog. show() has the host build the dialog and wires its signals; each tab's
 * "Next" fills an AccountLookupRequest, passes it to the controller's lookUp() and emits the
 * result as outcomeReady. The handler set up in show() then either closes the dialog and opens the
 * device list or reports the outcome with the dialog still open. The button ids of the tabs equal
 * the page indices of the stack.
 */
#include "app/pages/login/login_forgot_pwd_widget.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/login/email_field_widget.h"
#include "app/pages/login/login_checks.h"
#include "app/pages/login/login_phone_field.h"
#include "app/pages/login/login_widgets.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QPushButton* tabButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setCheckable(true);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(40);
    const QString accent = cssColor(NasPalette::current().accent);
    // The unchecked tab has a transparent border of the same 2px, so checking it does not shift
    // the text. The single arg() fills both places marked %1.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-bottom: 2px solid transparent; font-size: 15px; }"
                                         "QPushButton:checked { color: %1; border-bottom-color: %1; }")
                              .arg(accent));
    LoginWidgets::clickOnEnter(button);
    return button;
}

} // namespace

void LoginForgotPwdWidget::show(DialogHost* host, std::shared_ptr<AccountSignInController> flows, const QString& email,
    Report openList, Report show)
{
    // Without a host nothing opens, and neither callback is ever called.
    if (host == nullptr) {
        return;
    }
    DialogOptions options;
    options.keepSingle = true;
    host->show(
        dialogTag,
        [host, flows, email, openList, show] {
            auto* dialog = new LoginForgotPwdWidget(flows, email);
            connect(dialog, &LoginForgotPwdWidget::closeRequested, dialog, [host] { host->close(dialogTag); });
            connect(dialog, &LoginTabView::outcomeReady, dialog, [host, openList, show](const AccountSignInOutcome& outcome) {
                // Any outcome that does not lead to the device list leaves the dialog open, so the
                // user can correct the entry and press "Next" again.
                if (outcome.next != AccountSignInOutcome::Next::deviceList) {
                    show(outcome);
                    return;
                }
                host->close(dialogTag); // the dialog goes once control is back in the event loop
                // This openList is the copy held by the connection to the dialog. Deleting the
                // dialog inside close() would destroy it before this call, which is why the
                // deletion has to wait for the event loop.
                openList(outcome);
            });
            return dialog;
        },
        options);
}

LoginForgotPwdWidget::LoginForgotPwdWidget(std::shared_ptr<AccountSignInController> flows, const QString& email,
    QWidget* parent)
    : LoginTabView(parent)
    , flows_(std::move(flows))
    , tabs_(new QButtonGroup(this))
    , pages_(new QStackedWidget(this))
    , phone_(new LoginPhoneField(this))
    , email_(new TextController(email, this))
{
    setObjectName(QStringLiteral("loginForgotPwd"));
    setFixedSize(480, 440);
    // Qt does not paint a style sheet background for a plain QWidget subclass unless this
    // attribute is set.
    setAttribute(Qt::WA_StyledBackground, true);
    // The selector uses the object name set above, so the background and rounded corners stay off
    // the child widgets; renaming the object loses both.
    setStyleSheet(QStringLiteral("#loginForgotPwd { background: %1; border-radius: 8px; }")
                      .arg(cssColor(NasPalette::current().surface)));
    const auto& table = nas_file_manager::t();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 20, 30, 30);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(table.login().forgotPassword(), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    title->setFont(titleFont);
    header->addWidget(title);
    header->addStretch(1);
    auto* closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("forgotPwdClose"));
    closeButton->setFlat(true);
    closeButton->setFixedSize(26, 26);
    closeButton->setCursor(Qt::PointingHandCursor);
    auto* closeIcon = new LoadAssetImage(QStringLiteral("login/icon_close_forgot_pwd"), 26, 26, closeButton);
    // The icon covers the whole 26 by 26 button; without this it would take the clicks meant for
    // the button.
    closeIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(closeButton, &QPushButton::clicked, this, &LoginForgotPwdWidget::closeRequested);
    LoginWidgets::clickOnEnter(closeButton);
    header->addWidget(closeButton);
    column->addLayout(header);

    auto* strip = new QHBoxLayout;
    strip->setSpacing(24);
    QPushButton* phoneTab = tabButton(table.login().phoneNumber(), this);
    QPushButton* emailTab = tabButton(table.login().email(), this);
    // These ids must match the order in which the pages are added to the stack below, since
    // selectTab() uses one index for both.
    tabs_->addButton(phoneTab, 0);
    tabs_->addButton(emailTab, 1);
    tabs_->setExclusive(true);
    phoneTab->setChecked(true);
    strip->addWidget(phoneTab);
    strip->addWidget(emailTab);
    strip->addStretch(1);
    column->addLayout(strip);
    // idClicked comes from user clicks, not from setChecked(), so selectTab() can check the button
    // itself without being called again.
    connect(tabs_, &QButtonGroup::idClicked, this, [this](int id) { selectTab(id); });

    auto* phonePage = new QWidget(pages_);
    auto* phoneColumn = new QVBoxLayout(phonePage);
    phoneColumn->setContentsMargins(0, 8, 0, 0);
    phoneColumn->setSpacing(24);
    phoneColumn->addWidget(phone_);
    phoneColumn->addWidget(LoginWidgets::primaryButton(table.common().next(), [this] { nextOnPhone(); }, phonePage));
    phoneColumn->addStretch(1);
    connect(phone_, &LoginPhoneField::countryChanged, this, [this](const QString& region) { regionCode_ = region; });
    connect(phone_, &LoginPhoneField::numberChanged, this, [](const QString& number) {
        // Only the masked number goes to the log.
        Log::d(QStringLiteral("phoneNumber :") + LoginChecks::maskContact(number));
    });
    connect(phone_->input(), &QLineEdit::returnPressed, this, [this] { nextOnPhone(); });

    auto* emailPage = new QWidget(pages_);
    auto* emailColumn = new QVBoxLayout(emailPage);
    emailColumn->setContentsMargins(0, 8, 0, 0);
    emailColumn->setSpacing(24);
    auto* emailBox = new EmailFieldWidget(email_, emailPage);
    emailBox->setFramed(true);
    connect(emailBox->input(), &QLineEdit::returnPressed, this, [this] { nextOnEmail(); });
    emailColumn->addWidget(emailBox);
    emailColumn->addWidget(LoginWidgets::primaryButton(table.common().next(), [this] { nextOnEmail(); }, emailPage));
    emailColumn->addStretch(1);

    pages_->addWidget(phonePage);
    pages_->addWidget(emailPage);
    column->addWidget(pages_, 1);
}

int LoginForgotPwdWidget::tabIndex() const
{
    return pages_->currentIndex();
}

void LoginForgotPwdWidget::selectTab(int index)
{
    // button() returns null for an id it does not know, so an index other than 0 or 1 changes
    // neither the tab nor the page.
    if (QAbstractButton* button = tabs_->button(index)) {
        button->setChecked(true);
        pages_->setCurrentIndex(index);
    }
}

// Sends the number both as typed, with its region, and in full form. No check is made here: a bad
// entry comes back from lookUp() as an outcome like any other.
void LoginForgotPwdWidget::nextOnPhone()
{
    AccountLookupRequest request;
    request.by = AccountLookupRequest::By::phone;
    request.purpose = AccountLookupRequest::Purpose::resetPassword;
    request.text = phone_->text();
    request.regionCode = regionCode_;
    request.fullNumber = phone_->fullNumber();
    Q_EMIT outcomeReady(flows_->lookUp(request));
}

// Works as nextOnPhone() does, but the region and full number stay at their defaults, as they
// belong to the phone look-up.
void LoginForgotPwdWidget::nextOnEmail()
{
    AccountLookupRequest request;
    request.by = AccountLookupRequest::By::email;
    request.purpose = AccountLookupRequest::Purpose::resetPassword;
    request.text = email_->text();
    Q_EMIT outcomeReady(flows_->lookUp(request));
}
