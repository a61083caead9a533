/*
 * Implements the system clock on QDateTime and QTimer, and the two helpers that hand out timers
 * already running. The helpers go through the virtual createTimer, so they work with any Clock's
 * timers.
 */
#include "nas_sdk/util/clock.h"

#include <QTimer>

namespace {

class SystemTimer final : public ClockTimer {
public:
    SystemTimer()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        // The connection ends with timer_, a member of this object, so the captured pointer is not
        // used after destruction.
        QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
    }

    void start(std::chrono::milliseconds interval, bool repeating) override
    {
        timer_.setSingleShot(!repeating);
        timer_.start(interval);
    }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    // No local time: the zone is looked up (a stat of its file) on every local reading.
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
    std::unique_ptr<ClockTimer> createTimer() override { return std::make_unique<SystemTimer>(); }
};

} // namespace

std::unique_ptr<ClockTimer> Clock::singleShot(std::chrono::milliseconds delay, std::function<void()> callback)
{
    auto timer = createTimer();
    // Set before the start, so the timer cannot fire without its callback.
    timer->setCallback(std::move(callback));
    timer->start(delay, false);
    // The caller owns the timer and must keep it: destroying a SystemTimer before the delay is
    // over means the callback never runs.
    return timer;
}

std::unique_ptr<ClockTimer> Clock::periodic(std::chrono::milliseconds interval, std::function<void()> callback)
{
    auto timer = createTimer();
    timer->setCallback(std::move(callback));
    timer->start(interval, true);
    return timer;
}

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}
