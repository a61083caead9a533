/*
 * Turns stored codes into TaskletStatus values, and statuses into decimal text and hashes, with
 * taskletStatusCode as the one source of the numbers.
 */
#include "nas_sdk/transfer/tasklet_status.h"

#include <QHashFunctions>

TaskletStatus taskletStatusFrom(qint64 code)
{
    switch (code) {
    case taskletStatusCode(TaskletStatus::running):
        return TaskletStatus::running;
    case taskletStatusCode(TaskletStatus::pause):
        return TaskletStatus::pause;
    case taskletStatusCode(TaskletStatus::cancel):
        return TaskletStatus::cancel;
    case taskletStatusCode(TaskletStatus::complete):
        return TaskletStatus::complete;
    default:
        // Reading loses the original code here: a stored 3 comes back as waiting, and would be
        // written again as 0.
        return TaskletStatus::waiting;
    }
}

QString toString(TaskletStatus status)
{
    return QString::number(taskletStatusCode(status));
}

std::size_t qHash(TaskletStatus status, std::size_t seed) noexcept
{
    return ::qHash(taskletStatusCode(status), seed);
}
