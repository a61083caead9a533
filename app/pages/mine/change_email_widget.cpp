/*
 * Replaces the account's e-mail address: a code is requested for the new address, its status
 * report sets confirmed_, and from then on OK and Enter can submit. The current address is kept in
 * currentEmail_, filled first from the user holder and later by showRecord, and drawn by
 * retranslate. The gate signal drives the spinner and OK. A completed change ends in a success
 * dialog on top of the toast.
 */
#include "app/pages/mine/change_email_widget.h"

#include "app/pages/login/email_field_widget.h"
#include "app/pages/mine/account_change_controller.h"
#include "app/pages/mine/account_change_success_dialog.h"
#include "app/pages/mine/account_rules.h"
#include "app/util/app_texts.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_sdk/repository/user_repository.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ChangeEmailWidget::ChangeEmailWidget(AccountTabContext context, std::shared_ptr<AccountChangeController> controller,
    QWidget* parent)
    : AccountTabBody(std::move(context), parent)
    , controller_(std::move(controller))
    , current_(addText(QStringLiteral("currentEmailLine"), 14))
    , email_(new TextController(QString(), this))
    , code_(new TextController(QString(), this))
    , emailField_(new EmailFieldWidget(email_, this))
{
    setObjectName(QStringLiteral("changeEmailWidget"));
    emailField_->setFramed(true);
    emailField_->setFixedWidth(fieldWidth);
    column()->addWidget(emailField_);
    // The status value is not looked at: the first report, of whatever kind, turns OK on. Nothing
    // in this class resets confirmed_ afterwards.
    codeField_ = addCodeField(code_,
        [controller = controller_, email = email_]() { return controller->requestEmailCode(email->text()); },
        [this](VCodeStatus) {
            confirmed_ = true;
            updateOk();
        });
    ok_ = addOkButton(QStringLiteral("changeEmailOk"));
    // Shared by both fields, where Enter would otherwise get past a disabled OK button.
    const auto submitWhenConfirmed = [this] {
        if (confirmed_) {
            submit();
        }
    };
    connect(codeField_, &MyTextField::submitted, this, submitWhenConfirmed);
    connect(emailField_->input(), &QLineEdit::returnPressed, this, submitWhenConfirmed);
    connect(&controller_->gate(), &AccountFlowGate::changed, this, [this] {
        controller_->gate().isRunning(AccountChangeController::emailFlow) ? showSpinner() : closeSpinner();
        updateOk();
    });
    // Read through this->context(), as the parameter was moved from. Without a holder or a record
    // the address stays empty until showRecord brings one.
    if (const auto& users = this->context().users; users && users->userInfo()) {
        currentEmail_ = users->userInfo()->email;
    }
    updateOk();
    retranslate();
}

void ChangeEmailWidget::showRecord(const SdkUserInfo& user)
{
    // Only the line with the current address changes; what the user has typed and confirmed_ are
    // left alone.
    currentEmail_ = user.email;
    retranslate();
}

void ChangeEmailWidget::updateOk()
{
    // Called after each change to either condition. The press handler is passed again every time,
    // together with the state.
    setOkEnabled(ok_, confirmed_ && !controller_->gate().isRunning(AccountChangeController::emailFlow), [this] { submit(); });
}

void ChangeEmailWidget::retranslate()
{
    const auto& table = appTexts(this);
    current_->setText(table.mine().currentEmail() + AccountRules::visibleName(currentEmail_));
    codeField_->input()->setPlaceholderText(table.login().smsInput());
    ok_->setLabel(table.common().ok());
}

void ChangeEmailWidget::submit()
{
    const std::shared_ptr<AccountChangeController> controller = controller_;
    auto changing = controller->changeEmail(AccountEmailRequest {email_->text(), code_->text()});
    QCoro::connect(whenAlive(PageGuard {this}, std::move(changing),
                       [this](const AccountOutcome& outcome) {
                           toast(outcome);
                           // An outcome that is not done ends with the toast, leaving the fields
                           // as they are for another try.
                           if (outcome.isDone()) {
                               AccountChangeSuccessDialog::show(context().page, AccountChangeSuccessDialog::Kind::email,
                                   outcome.newLogin);
                           }
                       }),
        this, [] { });
}
