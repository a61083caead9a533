#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// The fake device's own time, on which its tasks advance: the steady clock of this computer by
// default; frozen once a test takes it over, and then moved only by advance(). Safe to use from
// the server's threads and the test's thread at once.
class DeviceClock {
public:
    DeviceClock();

    // Milliseconds since the device started.
    std::int64_t nowMs() const;

    // From now on time stands still until advance() moves it.
    void takeOver();
    bool isTakenOver() const { return manual_; }
    // Moves frozen time forward (takes the clock over first when needed).
    void advance(std::chrono::milliseconds step);

private:
    std::chrono::steady_clock::time_point start_;
    std::atomic<bool> manual_ {false};
    std::atomic<std::int64_t> manualMs_ {0};
};
