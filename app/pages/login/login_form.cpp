/*
 * Shows a strip of sign-in tabs with the view of the selected one below it. The selection lives in
 * the sdk's tabIndex rather than in the form: a click only writes it, and its changed signal makes
 * showTab() delete the old view, build the new one and restyle the strip. Code elsewhere can
 * therefore switch tabs by setting the same value. A language change updates the labels in place
 * and then rebuilds the view.
 */
#include "app/pages/login/login_form.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/login/hover_tip.h"
#include "app/pages/login/login_captcha_view.h"
#include "app/pages/login/login_form_email.h"
#include "app/pages/login/login_form_password.h"
#include "app/pages/login/login_form_right.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/login/login_widgets.h"
#include "app/pages/login/user_account_controller.h"
#include "app/pages/login/user_account_view.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

LoginForm::LoginForm(std::shared_ptr<LoginSdk> sdk, std::shared_ptr<AccountSignInController> flows,
    DialogHost* dialogs, QWidget* parent)
    : LoginTabView(parent)
    , sdk_(std::move(sdk))
    , flows_(std::move(flows))
    , dialogs_(dialogs)
    , body_(new QVBoxLayout)
{
    setObjectName(QStringLiteral("loginForm"));
    setFixedHeight(formHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    for (int index = 0; index < tabCount; ++index) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("loginTab%1").arg(index));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(stripHeight);
        // Only the shared index is set; the view follows through the changed signal connected at
        // the end of the constructor.
        connect(button, &QPushButton::clicked, this, [this, index] { sdk_->tabIndex = index; });
        LoginWidgets::clickOnEnter(button);
        tabs_[static_cast<std::size_t>(index)] = button;
        // The scan tab shares its cell with a help icon, so both sit in one row widget. The tip
        // starts empty and gets its text from retranslate().
        if (index == 3) {
            auto* content = new QWidget(this);
            auto* row = new QHBoxLayout(content);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(2);
            row->addWidget(button);
            help_ = new LoadAssetImage(QStringLiteral("mine/icon_help_tip"), 16, 16, content);
            help_->setObjectName(QStringLiteral("qrHelp"));
            helpTip_ = new HoverTip(help_, QString());
            row->addWidget(help_);
            strip->addWidget(LoginWidgets::tabCell(content, this), 1);
        } else {
            strip->addWidget(LoginWidgets::tabCell(button, this), 1);
        }
    }
    column->addLayout(strip);
    body_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(body_, 1);
    // Has to come after the loop, because it writes to the tab buttons and the help tip made
    // there.
    retranslate();
    connect(&sdk_->tabIndex, &Observable::changed, this, [this] { showTab(); });
    // The signal reports later changes only, so the first view is built by hand.
    showTab();
}

LoginTabView* LoginForm::makeView(int index)
{
    switch (index) {
    case 0:
        // The first tab depends on the region: phone code sign-in for the domestic one, account
        // sign-in otherwise. retranslate() makes the same test for the label, and the two must
        // agree.
        if (sdk_->region() == AppRegion::domestic) {
            return new LoginCaptchaView(sdk_, flows_, this);
        } else {
            auto controller = std::make_shared<UserAccountController>();
            controller->onInit();
            return new UserAccountView(flows_, std::move(controller), dialogs_, this);
        }
    case 1:
        return new LoginFormLeft(flows_, this);
    case 2:
        return new LoginFormEmail(flows_, this);
    // showTab() clamps the index, so what arrives here is the scan tab.
    default:
        return new LoginFormRight(sdk_, flows_, this);
    }
}

void LoginForm::showTab()
{
    // An index out of range still yields a view: -1 is taken as 0, and one too high as the last
    // tab.
    const int index = std::clamp(sdk_->tabIndex.value(), 0, tabCount - 1);
    dropView();
    view_ = makeView(index);
    view_->forwardTo(this);
    body_->addWidget(view_);
    styleTabs();
}

void LoginForm::dropView()
{
    if (view_ != nullptr) {
        body_->removeWidget(view_);
        delete view_; // at once: a QR view stops listening before the next one starts
        // Cleared so that a second call finds nothing to delete.
        view_ = nullptr;
    }
}

void LoginForm::styleTabs()
{
    const NasPalette& palette = NasPalette::current();
    const int selected = sdk_->tabIndex.value();
    for (int index = 0; index < tabCount; ++index) {
        LoginWidgets::styleTab(tab(index), index == selected);
    }
    help_->setColor(selected == 3 ? palette.accent : palette.faintText);
}

void LoginForm::retranslate()
{
    const auto& table = nas_file_manager::t();
    tab(0)->setText(sdk_->region() == AppRegion::domestic ? table.login().verificationCodeLogin()
                                                          : table.login().accountLogin());
    tab(1)->setText(table.mine().phone());
    tab(2)->setText(table.login().emailLogin());
    tab(3)->setText(table.login().scanCodeLogin());
    helpTip_->setText(table.mine().openBrontalMobileApp());
}

void LoginForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Queued with the form as context, so the rebuild is dropped if the form is deleted first.
        retranslate();
        // The tab's view is made again in the new language once the change has gone round.
        QTimer::singleShot(0, this, [this] { showTab(); });
    }
    QWidget::changeEvent(event);
}
