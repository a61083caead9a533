#include "app/pages/login/overlay_spinner.h"

#include "nas_core/dialog/dialog_host.h"

OverlaySpinner::OverlaySpinner(DialogHost* host)
    : host_(host)
    , alive_ {host}
{
    if (alive_) {
        host_->showSpinner();
    }
}

OverlaySpinner::~OverlaySpinner()
{
    // Only the spinner: a dialog opened meanwhile stays.
    if (alive_ && host_->isSpinnerShowing()) {
        host_->closeTop();
    }
}
