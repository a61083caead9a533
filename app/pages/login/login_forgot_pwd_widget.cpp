#include "app/pages/login/login_forgot_pwd_widget.h"

#include "app/pages/login/email_field_widget.h"
#include "app/pages/login/login_checks.h"
#include "app/pages/login/login_phone_field.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/login/login_widgets.h"
#include "nas_router/router.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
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
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-bottom: 2px solid transparent; font-size: 15px; }"
                                         "QPushButton:checked { color: #6476EE; border-bottom-color: #6476EE; }"));
    return button;
}

} // namespace

void LoginForgotPwdWidget::show(std::shared_ptr<LoginSdk> sdk, Router* router, const QString& email)
{
    DialogHost* host = DialogHost::instance();
    if (host == nullptr) {
        return;
    }
    QPointer<Router> target(router);
    DialogOptions options;
    options.keepSingle = true;
    host->show(dialogTag, [sdk, target, email] { return new LoginForgotPwdWidget(sdk, target, email); }, options);
}

LoginForgotPwdWidget::LoginForgotPwdWidget(std::shared_ptr<LoginSdk> sdk, QPointer<Router> router, const QString& email,
    QWidget* parent)
    : QWidget(parent)
    , sdk_(std::move(sdk))
    , router_(std::move(router))
    , tabs_(new QButtonGroup(this))
    , pages_(new QStackedWidget(this))
    , phone_(new LoginPhoneField(this))
    , email_(new TextController(email, this))
{
    setObjectName(QStringLiteral("loginForgotPwd"));
    setFixedSize(480, 440);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#loginForgotPwd { background: white; border-radius: 8px; }"));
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
    closeIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(closeButton, &QPushButton::clicked, this, [this] { closeDialog(); });
    header->addWidget(closeButton);
    column->addLayout(header);

    auto* strip = new QHBoxLayout;
    strip->setSpacing(24);
    QPushButton* phoneTab = tabButton(table.login().phoneNumber(), this);
    QPushButton* emailTab = tabButton(table.login().email(), this);
    tabs_->addButton(phoneTab, 0);
    tabs_->addButton(emailTab, 1);
    tabs_->setExclusive(true);
    phoneTab->setChecked(true);
    strip->addWidget(phoneTab);
    strip->addWidget(emailTab);
    strip->addStretch(1);
    column->addLayout(strip);
    connect(tabs_, &QButtonGroup::idClicked, this, [this](int id) { selectTab(id); });

    auto* phonePage = new QWidget(pages_);
    auto* phoneColumn = new QVBoxLayout(phonePage);
    phoneColumn->setContentsMargins(0, 8, 0, 0);
    phoneColumn->setSpacing(24);
    phoneColumn->addWidget(phone_);
    phoneColumn->addWidget(LoginWidgets::primaryButton(table.common().next(), [this] { nextOnPhone(); }, phonePage));
    phoneColumn->addStretch(1);
    connect(phone_, &LoginPhoneField::countryChanged, this, [this](const QString& region) { regionCode_ = region; });
    connect(phone_, &LoginPhoneField::numberChanged, this, [this](const QString& number) {
        fullPhoneNo_ = number;
        Log::d(QStringLiteral("phoneNumber :") + LoginChecks::maskContact(number));
    });

    auto* emailPage = new QWidget(pages_);
    auto* emailColumn = new QVBoxLayout(emailPage);
    emailColumn->setContentsMargins(0, 8, 0, 0);
    emailColumn->setSpacing(24);
    auto* emailBox = new EmailFieldWidget(email_, emailPage);
    emailBox->setAttribute(Qt::WA_StyledBackground, true);
    emailBox->setStyleSheet(QStringLiteral("#emailField { border: 1px solid #DCDFE6; border-radius: 6px; }"));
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
    if (QAbstractButton* button = tabs_->button(index)) {
        button->setChecked(true);
        pages_->setCurrentIndex(index);
    }
}

void LoginForgotPwdWidget::nextOnPhone()
{
    const QString phone = phone_->text().trimmed();
    if (!LoginChecks::phoneCheck(*sdk_, phone, regionCode_)) {
        return;
    }
    const QPointer<Router> router = router_;
    const QVariantMap arguments = LoginWidgets::deviceListArguments(phone_->fullNumber(), QString(), QString(), QString(),
        QStringLiteral("resetPwd"));
    closeDialog(); // the dialog goes once control is back in the event loop
    if (router) {
        router->push(QStringLiteral("/nasList"), arguments);
    }
}

void LoginForgotPwdWidget::nextOnEmail()
{
    const QString email = email_->text().trimmed();
    if (!LoginChecks::isEmail(email)) {
        sdk_->toast(nas_file_manager::t().login().enterValidEmail());
        return;
    }
    const QPointer<Router> router = router_;
    const QVariantMap arguments = LoginWidgets::deviceListArguments(QString(), email, LoginChecks::languageCode(),
        QString(), QStringLiteral("resetPwd"));
    closeDialog();
    if (router) {
        router->push(QStringLiteral("/nasList"), arguments);
    }
}

void LoginForgotPwdWidget::closeDialog()
{
    if (DialogHost* host = DialogHost::of(this)) {
        host->close(dialogTag);
    }
}
