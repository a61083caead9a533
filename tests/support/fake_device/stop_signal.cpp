/*
 * Keeps one flag under a mutex and tests it before sleeping and at each wakeup, so a raise that
 * came before the wait still ends it at once.
 */
#include "tests/support/fake_device/stop_signal.h"

void StopSignal::raise()
{
    {
        const std::lock_guard lock(mutex_);
        raised_ = true;
    }
    changed_.notify_all();
}

bool StopSignal::raised() const
{
    const std::lock_guard lock(mutex_);
    return raised_;
}

bool StopSignal::sleepFor(std::chrono::milliseconds duration)
{
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, duration, [this] { return raised_; });
}

void StopSignal::waitUntilRaised()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return raised_; });
}
