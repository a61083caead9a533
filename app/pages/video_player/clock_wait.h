#pragma once

#include <QCoro/QCoroTask>

#include <chrono>

class Clock;

// Resumes after `delay` has passed on the clock (the worker's, so tests move it by hand), from
// the event loop, never inside the timer's callback. The clock must outlive the wait.
QCoro::Task<> waitOnClock(Clock& clock, std::chrono::milliseconds delay);
