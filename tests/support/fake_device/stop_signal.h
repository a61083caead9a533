#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Raised once when a fake device stops; lets waiting handlers (delays, hangs) return at once.
class StopSignal {
public:
    void raise();
    bool raised() const;
    // Waits for the duration; false when the signal was raised first (or already).
    bool sleepFor(std::chrono::milliseconds duration);
    void waitUntilRaised();

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};
