#include "app/pages/login_internal/login_internal_page_busy.h"

#include "nas_core/dialog/dialog_host.h"

LoginInternalPageBusy::LoginInternalPageBusy(const QWidget* context)
    : host_(DialogHost::of(context))
{
    if (host_) {
        host_->showSpinner();
    }
}

LoginInternalPageBusy::~LoginInternalPageBusy()
{
    // Only the spinner: a dialog opened meanwhile stays.
    if (host_ && host_->isSpinnerShowing()) {
        host_->closeTop();
    }
}
