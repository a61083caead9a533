#pragma once

#include "nas_core/state/page_guard.h"

class DialogHost;

// The overlay's plain spinner over a window while a sign-in waits; closed when the guard goes,
// on every way out. Does nothing without an overlay, nor once the overlay is gone.
class OverlaySpinner {
public:
    explicit OverlaySpinner(DialogHost* host);
    ~OverlaySpinner();
    OverlaySpinner(const OverlaySpinner&) = delete;
    OverlaySpinner& operator=(const OverlaySpinner&) = delete;

private:
    DialogHost* host_;
    PageGuard alive_;
};
