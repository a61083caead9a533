#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

// A timer made by a Clock. It calls its callback on the thread that created it.
class ClockTimer {
public:
    ClockTimer() = default;
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;
    virtual ~ClockTimer() = default;

    // (Re)starts the timer: it fires once after `interval`, or every `interval` when repeating.
    virtual void start(std::chrono::milliseconds interval, bool repeating) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    void setCallback(std::function<void()> callback) { callback_ = std::move(callback); }

protected:
    void fire()
    {
        if (callback_) {
            callback_();
        }
    }

private:
    std::function<void()> callback_;
};

// The source of time and timers, so that time-driven behaviour can be tested without sleeping.
// Production code asks the worker's clock (WorkerContext::clock()); tests install the manual clock of tests/support.
class Clock {
public:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    virtual ~Clock() = default;

    // The current local date and time.
    virtual QDateTime now() const = 0;
    // Milliseconds since the Unix epoch.
    virtual qint64 nowMs() const { return now().toMSecsSinceEpoch(); }

    virtual std::unique_ptr<ClockTimer> createTimer() = 0;

    // A single-shot timer with its callback set, started at once.
    std::unique_ptr<ClockTimer> singleShot(std::chrono::milliseconds delay, std::function<void()> callback);
    // A repeating timer with its callback set, started at once.
    std::unique_ptr<ClockTimer> periodic(std::chrono::milliseconds interval, std::function<void()> callback);

    // The real clock: QDateTime and QTimer.
    static Clock& system();
};
