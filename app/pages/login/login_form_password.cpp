#include "app/pages/login/login_form_password.h"

#include "app/pages/login/login_checks.h"
#include "app/pages/login/login_forgot_pwd_widget.h"
#include "app/pages/login/login_phone_field.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/login/login_widgets.h"
#include "nas_router/router.h"
#include "nas_core/widgets/my_button.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QVBoxLayout>

LoginFormPassword::LoginFormPassword(std::shared_ptr<LoginSdk> sdk, QWidget* parent)
    : QWidget(parent)
    , sdk_(std::move(sdk))
    , phone_(new LoginPhoneField(this))
{
    setObjectName(QStringLiteral("loginFormPassword"));
    connect(phone_, &LoginPhoneField::countryChanged, this, [this](const QString& region) { regionCode_ = region; });
    connect(phone_, &LoginPhoneField::numberChanged, this, [this](const QString& number) { fullPhoneNo_ = number; });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(16);
    column->addWidget(phone_);
    column->addSpacing(8);
    LoginWidgets::addNextAndForgotPassword(column, [this] { next(); }, [this] { forgotPassword(); }, this);
    column->addStretch(1);
}

void LoginFormPassword::next()
{
    if (!LoginChecks::phoneCheck(*sdk_, phone_->text(), regionCode_)) {
        return;
    }
    if (Router* router = Router::of(this)) {
        router->push(QStringLiteral("/login/nasList"),
            LoginWidgets::deviceListArguments(phone_->fullNumber(), QString(), QString(), QString(), QStringLiteral("login")));
    }
}

void LoginFormPassword::forgotPassword()
{
    LoginForgotPwdWidget::show(sdk_, Router::of(this), QString());
}
