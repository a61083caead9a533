/*
 * Passes only the first enable and the last disable on to the inhibitor, by counting the holders.
 */
#include "host/platform/wake_lock.h"

WakeLock::WakeLock(std::unique_ptr<ScreenSaverInhibitor> inhibitor)
    : inhibitor_(std::move(inhibitor))
{
}

void WakeLock::enable()
{
    if (holders_++ == 0) {
        inhibitor_->inhibit();
    }
}

void WakeLock::disable()
{
    if (holders_ == 0) {
        return;
    }
    if (--holders_ == 0) {
        inhibitor_->release();
    }
}
