/*
 * Takes a phone number with its country and hands both to the shared sign-in controller, passing
 * the lookup's outcome or a forgotten password on as signals of the tab.
 */
#include "app/pages/login/login_form_password.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/login/login_phone_field.h"
#include "app/pages/login/login_widgets.h"

#include <QLineEdit>
#include <QVBoxLayout>

LoginFormPassword::LoginFormPassword(std::shared_ptr<AccountSignInController> flows, QWidget* parent)
    : LoginTabView(parent)
    , flows_(std::move(flows))
    , phone_(new LoginPhoneField(this))
{
    setObjectName(QStringLiteral("loginFormPassword"));
    // The region sent by next() is this copy, "CN" until the field reports another country.
    connect(phone_, &LoginPhoneField::countryChanged, this, [this](const QString& region) { regionCode_ = region; });
    connect(phone_->input(), &QLineEdit::returnPressed, this, [this] { next(); });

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
    AccountLookupRequest request;
    request.by = AccountLookupRequest::By::phone;
    request.text = phone_->text();
    request.regionCode = regionCode_;
    // Both forms are sent: the number alone above, and here the one completed with its dialling
    // code.
    request.fullNumber = phone_->fullNumber();
    Q_EMIT outcomeReady(flows_->lookUp(request));
}

void LoginFormPassword::forgotPassword()
{
    // Unlike the e-mail tab, the typed number is not passed on.
    Q_EMIT forgotPasswordRequested(QString());
}
