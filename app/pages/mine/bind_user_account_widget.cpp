/*
 * Binds a user name to the account: the form supplies the name, submit passes it to the
 * controller, and the outcome appears as a toast. No code is involved, so OK is enabled from the
 * start and goes off only while the user-name flow runs.
 */
#include "app/pages/mine/bind_user_account_widget.h"

#include "app/pages/mine/account_binding_controller.h"
#include "app/pages/mine/user_name_form.h"
#include "app/util/app_texts.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/widgets/my_button.h"

#include <QLabel>

// The initialisers also build the layout: members are initialised in declaration order, so
// reordering them in the class would move the prompt, form, note and button in the column.
BindUserAccountWidget::BindUserAccountWidget(AccountTabContext context,
    std::shared_ptr<AccountBindingController> controller, QWidget* parent)
    : AccountTabBody(std::move(context), parent)
    , controller_(std::move(controller))
    , prompt_(addText(QStringLiteral("bindUserNamePrompt"), 14))
    , form_(new UserNameForm(column(), this))
    , note_(addText(QStringLiteral("bindUserNameNote"), 12, true))
    , ok_(addOkButton(QStringLiteral("bindUserNameOk")))
{
    setObjectName(QStringLiteral("bindUserAccountWidget"));
    connect(form_, &UserNameForm::submitted, this, &BindUserAccountWidget::submit);
    connect(&controller_->gate(), &AccountFlowGate::changed, this, [this] {
        const bool running = controller_->gate().isRunning(AccountBindingController::userNameFlow);
        running ? showSpinner() : closeSpinner();
        setOkEnabled(ok_, !running, [this] { submit(); });
    });
    // The gate handler runs only on a change, so the first state of OK is set here.
    setOkEnabled(ok_, true, [this] { submit(); });
    retranslate();
}

void BindUserAccountWidget::retranslate()
{
    const auto& table = appTexts(this);
    prompt_->setText(table.login().enterUserAccount());
    form_->setHint(table.login().enterUsername());
    note_->setText(table.mine().bindingPwdMustMatchCurrentPwd());
    ok_->setLabel(table.common().ok());
}

void BindUserAccountWidget::submit()
{
    const std::shared_ptr<AccountBindingController> controller = controller_;
    auto binding = controller->bindUserName(AccountUserNameRequest {form_->userName()});
    QCoro::connect(whenAlive(PageGuard {this}, std::move(binding), [this](const AccountOutcome& outcome) { toast(outcome); }),
        this, [] { });
}
