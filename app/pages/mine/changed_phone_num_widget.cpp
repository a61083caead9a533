/*
 * Replaces the account's phone number: the form takes the new number and fetches a code, after
 * which confirmed_ lets OK and Enter through to submit. The old number is held in phone_, taken
 * from the user holder at first and from showRecord later, and is put on screen by retranslate.
 * While the phone flow runs, the gate signal keeps the spinner up and OK off. Success adds a
 * dialog to the toast.
 */
#include "app/pages/mine/changed_phone_num_widget.h"

#include "app/pages/mine/account_change_controller.h"
#include "app/pages/mine/account_change_success_dialog.h"
#include "app/pages/mine/account_rules.h"
#include "app/pages/mine/phone_code_form.h"
#include "app/util/app_texts.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/widgets/my_button.h"
#include "nas_sdk/repository/user_repository.h"

#include <QLabel>

// The request lambda holds its own reference to the controller instead of reaching it through the
// page. The dialog host comes from this->context(), since the parameter is empty after the move.
ChangedPhoneNumWidget::ChangedPhoneNumWidget(AccountTabContext context,
    std::shared_ptr<AccountChangeController> controller, QWidget* parent)
    : AccountTabBody(std::move(context), parent)
    , controller_(std::move(controller))
    , current_(addText(QStringLiteral("currentPhoneLine"), 14))
    , prompt_(addText(QStringLiteral("newPhonePrompt"), 14))
    , form_(new PhoneCodeForm(column(), this, this->context().page.dialogs,
          [controller = controller_](PhoneEntry phone) { return controller->requestPhoneCode(std::move(phone)); }))
    , ok_(addOkButton(QStringLiteral("changePhoneOk")))
    , note_(addText(QStringLiteral("phoneUseNote"), 12, true))
{
    setObjectName(QStringLiteral("changedPhoneNumWidget"));
    // Caps the width of this longer text at 560 pixels.
    note_->setMaximumWidth(560);
    // Set once and not taken back in this file, so a later failed submit does not demand a new
    // code.
    connect(form_, &PhoneCodeForm::codeFetched, this, [this] {
        confirmed_ = true;
        updateOk();
    });
    connect(form_, &PhoneCodeForm::submitted, this, [this] {
        if (confirmed_) {
            submit();
        }
    });
    connect(&controller_->gate(), &AccountFlowGate::changed, this, [this] {
        if (controller_->gate().isRunning(AccountChangeController::phoneFlow)) {
            showSpinner();
        } else {
            closeSpinner();
        }
        // Runs after both branches, because OK depends on the gate as well as on confirmed_.
        updateOk();
    });
    if (const auto& users = this->context().users; users && users->userInfo()) {
        phone_ = users->userInfo()->phone;
    }
    // Gives OK its first state, which is off, since no code has been fetched yet.
    updateOk();
    retranslate();
}

void ChangedPhoneNumWidget::showRecord(const SdkUserInfo& user)
{
    phone_ = user.phone;
    // Goes through the full retranslate to redraw the current-number line; the number being
    // entered is not touched.
    retranslate();
}

void ChangedPhoneNumWidget::updateOk()
{
    setOkEnabled(ok_, confirmed_ && !controller_->gate().isRunning(AccountChangeController::phoneFlow), [this] { submit(); });
}

void ChangedPhoneNumWidget::retranslate()
{
    const auto& table = appTexts(this);
    current_->setText(table.mine().currentPhoneNumber() + AccountRules::visibleName(phone_));
    prompt_->setText(table.mine().enterNewPhoneNumber());
    note_->setText(table.mine().mobilePhoneUsedReceiveImportant());
    // The form owns texts of its own and is told about the language from here.
    form_->retranslate();
    ok_->setLabel(table.common().ok());
}

void ChangedPhoneNumWidget::submit()
{
    const std::shared_ptr<AccountChangeController> controller = controller_;
    // Number and code are read at this moment, so edits made while the request runs do not affect
    // it.
    auto changing = controller->changePhone(AccountPhoneRequest {form_->phone(), form_->code()});
    QCoro::connect(whenAlive(PageGuard {this}, std::move(changing),
                       [this](const AccountOutcome& outcome) {
                           toast(outcome);
                           if (outcome.isDone()) {
                               // The dialog is given the outcome's newLogin along with the kind of
                               // change.
                               AccountChangeSuccessDialog::show(context().page, AccountChangeSuccessDialog::Kind::phone,
                                   outcome.newLogin);
                           }
                       }),
        this, [] { });
}
