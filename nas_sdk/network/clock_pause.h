#pragma once

#include <QObject>

#include <chrono>
#include <coroutine>
#include <memory>

class Clock;
class ClockTimer;

// A pause on a clock that one coroutine at a time awaits: `co_await pause.wait(3s);`. The
// waiter resumes from the event loop once the time has passed on the clock (the worker's, so
// tests move it by hand), or at once when the pause is destroyed, so that no waiting coroutine
// outlives its owner. Use it on one thread; the clock must outlive it.
class ClockPause {
public:
    class Awaiter {
    public:
        Awaiter(ClockPause& pause, std::chrono::milliseconds delay) : pause_(pause), delay_(delay) {}
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) { pause_.begin(waiter, delay_); }
        void await_resume() const noexcept {}

    private:
        ClockPause& pause_;
        std::chrono::milliseconds delay_;
    };

    explicit ClockPause(Clock& clock);
    ClockPause(const ClockPause&) = delete;
    ClockPause& operator=(const ClockPause&) = delete;
    ~ClockPause();

    Awaiter wait(std::chrono::milliseconds delay) { return Awaiter(*this, delay); }
    bool isWaiting() const { return static_cast<bool>(waiter_); }

private:
    void begin(std::coroutine_handle<> waiter, std::chrono::milliseconds delay);
    void wake();

    Clock& clock_;
    std::unique_ptr<ClockTimer> timer_;
    std::coroutine_handle<> waiter_;
    // Receives the queued wake-up, so that the waiter never resumes inside the timer's callback.
    QObject context_;
};
