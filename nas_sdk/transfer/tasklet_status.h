#pragma once

#include <QString>

#include <cstddef>

// The state of a job or a photo backup row, stored as its code. Every unfinished state is below
// 8 (`pause`) and every stopped or finished one is 8 or above, so queries compare codes with 8,
// and a job's effective state is the larger of the engine's and the user's code.
enum class TaskletStatus {
    waiting = 0,
    prepared = 1,
    sent = 2,
    sendFailed = 3,
    running = 5,
    pause = 8,
    cancel = 10,
    complete = 15,
};

// The stored code.
constexpr qint64 taskletStatusCode(TaskletStatus status)
{
    return static_cast<qint64>(status);
}

// The status of a stored code: 5, 8, 10 and 15 read as running, pause, cancel and complete;
// every other code (1, 2 and 3 included) reads as waiting. Those three states only ever appear
// in the conditions of queries, never in a record.
TaskletStatus taskletStatusFrom(qint64 code);

// True for the codes below 8: work that is still to be done.
constexpr bool isActive(TaskletStatus status)
{
    return taskletStatusCode(status) < taskletStatusCode(TaskletStatus::pause);
}

// The code in decimal ("15" for complete), as the status prints in logs.
QString toString(TaskletStatus status);

std::size_t qHash(TaskletStatus status, std::size_t seed = 0) noexcept;
