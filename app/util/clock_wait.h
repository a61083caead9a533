#pragma once

#include <QCoro/QCoroTask>

#include <chrono>

class Clock;

// Completes after `delay` of `clock`'s time (a manual clock in tests), on the calling thread.
QCoro::Task<> clockWait(Clock& clock, std::chrono::milliseconds delay);
