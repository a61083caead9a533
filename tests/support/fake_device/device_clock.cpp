/*
 * Reports milliseconds elapsed on the steady clock until a takeover freezes the count, after which
 * only positive steps move it.
 */
#include "tests/support/fake_device/device_clock.h"

DeviceClock::DeviceClock()
    : start_(std::chrono::steady_clock::now())
{
}

std::int64_t DeviceClock::nowMs() const
{
    if (manual_) {
        return manualMs_;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

void DeviceClock::takeOver()
{
    if (!manual_) {
        // Stored before the flag is set, so a reader that sees the flag does not get the initial
        // 0.
        manualMs_ = nowMs();
        manual_ = true;
    }
}

void DeviceClock::advance(std::chrono::milliseconds step)
{
    takeOver();
    if (step.count() > 0) {
        manualMs_ += step.count();
    }
}
