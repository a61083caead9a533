#include "app/pages/login/login_form_email.h"

#include "app/pages/login/email_field_widget.h"
#include "app/pages/login/login_checks.h"
#include "app/pages/login/login_forgot_pwd_widget.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/login/login_widgets.h"
#include "nas_router/router.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QVBoxLayout>

LoginFormEmail::LoginFormEmail(std::shared_ptr<LoginSdk> sdk, QWidget* parent)
    : QWidget(parent)
    , sdk_(std::move(sdk))
    , email_(new TextController(QString(), this))
{
    setObjectName(QStringLiteral("loginFormEmail"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(16);
    auto* box = new EmailFieldWidget(email_, this);
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(QStringLiteral("#emailField { border: 1px solid #DCDFE6; border-radius: 6px; }"));
    column->addWidget(box);
    column->addSpacing(8);
    LoginWidgets::addNextAndForgotPassword(column, [this] { next(); }, [this] { forgotPassword(); }, this);
    column->addStretch(1);
}

void LoginFormEmail::next()
{
    const QString email = email_->text();
    if (!LoginChecks::isEmail(email)) {
        sdk_->toast(nas_file_manager::t().login().enterValidEmail());
        return;
    }
    if (Router* router = Router::of(this)) {
        router->push(QStringLiteral("/login/nasList"),
            LoginWidgets::deviceListArguments(QString(), email, LoginChecks::languageCode(), QString(),
                QStringLiteral("login")));
    }
}

void LoginFormEmail::forgotPassword()
{
    LoginForgotPwdWidget::show(sdk_, Router::of(this), email_->text());
}
