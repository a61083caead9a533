/*
 * Binds a phone number in two steps: the form fetches a code, which sets confirmed_, and only then
 * do OK and Enter reach submit. The controller's gate signal shows or hides the spinner and
 * re-evaluates OK. The outcome of a binding is shown as a toast and the tab stays open.
 */
#include "app/pages/mine/bind_phone_page.h"

#include "app/pages/mine/account_binding_controller.h"
#include "app/pages/mine/phone_code_form.h"
#include "app/util/app_texts.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/widgets/my_button.h"

// The initialisers use this->context() because the parameter of the same name has already been
// moved into the base.
BindPhonePage::BindPhonePage(AccountTabContext context, std::shared_ptr<AccountBindingController> controller,
    QWidget* parent)
    : AccountTabBody(std::move(context), parent)
    , controller_(std::move(controller))
    , form_(new PhoneCodeForm(column(), this, this->context().page.dialogs,
          [controller = controller_](PhoneEntry phone) { return controller->requestPhoneCode(std::move(phone)); }))
    , ok_(addOkButton(QStringLiteral("bindPhoneOk")))
{
    setObjectName(QStringLiteral("bindPhonePage"));
    connect(form_, &PhoneCodeForm::codeFetched, this, [this] {
        // Once a code went out, OK stays on while the tab lives.
        confirmed_ = true;
        updateOk();
    });
    // Enter in the form does not pass through the OK button, so the condition on confirmed_ is
    // repeated here.
    connect(form_, &PhoneCodeForm::submitted, this, [this] {
        if (confirmed_) {
            submit();
        }
    });
    connect(&controller_->gate(), &AccountFlowGate::changed, this, [this] {
        if (controller_->gate().isRunning(AccountBindingController::phoneFlow)) {
            showSpinner();
        } else {
            closeSpinner();
        }
        updateOk();
    });
    updateOk();
    retranslate();
}

void BindPhonePage::updateOk()
{
    // The gate covers several flows, so the phone flow is asked for by name.
    setOkEnabled(ok_, confirmed_ && !controller_->gate().isRunning(AccountBindingController::phoneFlow), [this] { submit(); });
}

void BindPhonePage::retranslate()
{
    form_->retranslate();
    ok_->setLabel(appTexts(this).common().ok());
}

void BindPhonePage::submit()
{
    const std::shared_ptr<AccountBindingController> controller = controller_;
    auto binding = controller->bindPhone(AccountPhoneRequest {form_->phone(), form_->code()});
    QCoro::connect(whenAlive(PageGuard {this}, std::move(binding), [this](const AccountOutcome& outcome) { toast(outcome); }),
        this, [] { });
}
