/*
 * Takes an e-mail address and hands it to the shared sign-in controller, passing the lookup's
 * outcome or a forgotten password on as signals of the tab.
 */
#include "app/pages/login/login_form_email.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/login/email_field_widget.h"
#include "app/pages/login/login_widgets.h"
#include "nas_core/widgets/text_controller.h"

#include <QLineEdit>
#include <QVBoxLayout>

LoginFormEmail::LoginFormEmail(std::shared_ptr<AccountSignInController> flows, QWidget* parent)
    : LoginTabView(parent)
    , flows_(std::move(flows))
    , email_(new TextController(QString(), this))
    , field_(new EmailFieldWidget(email_, this))
{
    setObjectName(QStringLiteral("loginFormEmail"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(16);
    field_->setFramed(true);
    connect(field_->input(), &QLineEdit::returnPressed, this, [this] { next(); });
    column->addWidget(field_);
    column->addSpacing(8);
    LoginWidgets::addNextAndForgotPassword(column, [this] { next(); }, [this] { forgotPassword(); }, this);
    column->addStretch(1);
}

void LoginFormEmail::next()
{
    AccountLookupRequest request;
    request.by = AccountLookupRequest::By::email;
    request.text = email_->text();
    // The lookup is a plain call with its result emitted at once, and the tab keeps nothing from
    // one attempt to the next.
    Q_EMIT outcomeReady(flows_->lookUp(request));
}

void LoginFormEmail::forgotPassword()
{
    // Whatever has been typed so far goes along, which may be nothing.
    Q_EMIT forgotPasswordRequested(email_->text());
}
