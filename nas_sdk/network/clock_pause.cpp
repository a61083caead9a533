/*
 * Parks one coroutine handle until the timer fires, the pause is destroyed or another wait begins,
 * all of which resume it through wake().
 */
#include "nas_sdk/network/clock_pause.h"

#include "nas_sdk/util/clock.h"

#include <utility>

ClockPause::ClockPause(Clock& clock)
    : clock_(clock)
    , timer_(clock.createTimer())
{
    timer_->setCallback([this] { QMetaObject::invokeMethod(&context_, [this] { wake(); }, Qt::QueuedConnection); });
}

ClockPause::~ClockPause()
{
    timer_.reset();
    wake();
}

void ClockPause::begin(std::coroutine_handle<> waiter, std::chrono::milliseconds delay)
{
    if (waiter_) {
        // One waiter at a time: an earlier one is let go first.
        wake();
    }
    waiter_ = waiter;
    timer_->start(delay, false);
}

void ClockPause::wake()
{
    if (timer_) {
        timer_->stop();
    }
    // The handle is cleared before the resume, because the resumed coroutine may wait again and
    // store a new one.
    if (const std::coroutine_handle<> waiter = std::exchange(waiter_, {})) {
        waiter.resume();
    }
}
