#pragma once

#include "nas_sdk/network/clock_pause.h"
#include "nas_sdk/executor/executor.h"

#include <QCoro/QCoroTask>

#include <chrono>

// The re-probe runner of one worker's shared client: its job starts a new probe of the
// device's addresses (ServerManagerClient::reprobe) and then waits 3 s on the worker's clock.
// Requests during a run fold into one more run after it, so a burst of failures starts at most
// two probes, at least 3 s apart. Errors of the job stay inside the executor. Destroying the
// runner ends a waiting job.
class ReprobeRunner {
public:
    static constexpr std::chrono::milliseconds pauseAfterProbe {3000};

    ReprobeRunner();

    // Asks for a run; returns at once.
    void request();
    bool isRunning() const { return executor_.isRunning(); }

private:
    QCoro::Task<> probeThenPause();

    // Before the executor, so that it goes after it: the job it lets go then finds the executor
    // gone and stops.
    ClockPause pause_;
    Executor executor_;
};
