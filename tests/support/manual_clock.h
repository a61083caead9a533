#pragma once

#include "nas_sdk/util/clock.h"

#include <QDateTime>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

// A clock for tests: time stands still until advance() moves it, firing the timers that fall due
// on the way, so time-driven code is tested without sleeping. Install it on a worker with
// WorkerContext::setClock. Used on one thread; timers may outlive it (they then never fire).
class ManualClock final : public Clock {
public:
    // Starts at 2024-01-01 00:00:00 UTC.
    ManualClock();
    explicit ManualClock(const QDateTime& start);
    ~ManualClock() override;

    QDateTime now() const override;
    std::unique_ptr<ClockTimer> createTimer() override;

    // Moves time forward by `step` (negative steps count as zero). Every timer due by then fires,
    // in time order (timers due at the same time in the order they were started), with now()
    // reading its due time while it fires; a repeating timer fires once per period on the way.
    // Timers started, stopped or destroyed by a callback take effect within the same advance.
    // Then now() reads the start time plus `step`.
    void advance(std::chrono::milliseconds step);

    // Timers started and not yet fired (single-shot) or stopped.
    std::size_t activeTimerCount() const;

private:
    class Timer;

    Timer* nextDue(qint64 until) const;

    qint64 nowMs_;
    std::uint64_t nextSequence_ = 0;
    // Not owned: every timer made by this clock, removed by the timer's destructor.
    std::vector<Timer*> timers_;
};
