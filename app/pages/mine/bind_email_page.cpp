/*
 * Collects an e-mail address and a code and hands both to the binding controller. OK and Enter in
 * either field lead to submit, which does not touch the spinner or the button itself: they follow
 * the controller's gate signal. The outcome comes back as a toast and, when it asks for that, a
 * step back in the navigation.
 */
#include "app/pages/mine/bind_email_page.h"

#include "app/pages/login/email_field_widget.h"
#include "app/pages/mine/account_binding_controller.h"
#include "app/util/app_texts.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_router/router.h"

#include <QLineEdit>
#include <QVBoxLayout>

BindEmailPage::BindEmailPage(AccountTabContext context, std::shared_ptr<AccountBindingController> controller,
    QWidget* parent)
    : AccountTabBody(std::move(context), parent)
    , controller_(std::move(controller))
    , email_(new TextController(QString(), this))
    , code_(new TextController(QString(), this))
    , emailField_(new EmailFieldWidget(email_, this))
{
    setObjectName(QStringLiteral("bindEmailPage"));
    emailField_->setFramed(true);
    emailField_->setFixedWidth(fieldWidth);
    column()->addWidget(emailField_);
    // The address is read when the code is requested, so later edits count. The empty last
    // argument means no status callback, as OK on this tab does not wait for a code.
    codeField_ = addCodeField(code_,
        [controller = controller_, email = email_]() { return controller->requestEmailCode(email->text()); }, {});
    ok_ = addOkButton(QStringLiteral("bindEmailOk"));
    connect(codeField_, &MyTextField::submitted, this, &BindEmailPage::submit);
    connect(emailField_->input(), &QLineEdit::returnPressed, this, &BindEmailPage::submit);
    connect(&controller_->gate(), &AccountFlowGate::changed, this, [this] {
        const bool running = controller_->gate().isRunning(AccountBindingController::emailFlow);
        running ? showSpinner() : closeSpinner();
        setOkEnabled(ok_, !running, [this] { submit(); });
    });
    setOkEnabled(ok_, true, [this] { submit(); });
    // Must come last: it writes to the code field and the OK button, whose pointers are unset
    // until the lines above have run.
    retranslate();
}

void BindEmailPage::retranslate()
{
    const auto& table = appTexts(this);
    codeField_->input()->setPlaceholderText(table.login().smsInput());
    ok_->setLabel(table.common().ok());
}

void BindEmailPage::submit()
{
    const std::shared_ptr<AccountBindingController> controller = controller_;
    auto binding = controller->bindEmail(AccountEmailRequest {email_->text(), code_->text()});
    QCoro::connect(whenAlive(PageGuard {this}, std::move(binding),
                       [this](const AccountOutcome& outcome) {
                           // The toast goes first, because stepping back may take this page away.
                           toast(outcome);
                           // Back one route: out of the settings window, or of the account page.
                           if (outcome.leavePage && context().page.router != nullptr) {
                               context().page.router->back();
                           }
                       }),
        this, [] { });
}
