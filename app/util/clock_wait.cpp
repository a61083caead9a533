/*
 * Makes a single-shot timer awaitable: its callback completes a shared future, and the suspended
 * coroutine keeps the timer alive meanwhile.
 */
#include "app/util/clock_wait.h"

#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/completer.h"

#include <memory>

QCoro::Task<> clockWait(Clock& clock, std::chrono::milliseconds delay)
{
    auto done = std::make_shared<Completer<void>>();
    const std::unique_ptr<ClockTimer> timer = clock.singleShot(delay, [done] { done->complete(); });
    const QFuture<void> future = done->future();
    co_await future;
}
