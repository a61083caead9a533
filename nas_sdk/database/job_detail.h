#pragma once

#include "nas_sdk/database/row_records.h"
#include "nas_sdk/transfer/task_error.h"
#include "nas_sdk/transfer/tasklet_status.h"

#include <QString>

#include <cstddef>
#include <optional>

// One job as the task pages and the transfer services see it: the job row, its task, and for a
// folder the lowest effective status (r_status code) among the folder and every job below it,
// when the query computed it (task lists, sub-task pages, getJobById). Immutable.
struct JobDetail {
    JobData job;
    TaskData task;
    std::optional<qint64> minStatus;

    qint64 id() const { return job.id; }
    bool isFile() const { return job.isFile; }
    const QString& name() const { return job.name; }
    const QString& uname() const { return task.uname; }

    // Where the entry is read: for an upload the task's local folder joined with the name by
    // the platform's rules; for a download the task's device folder and the name in "/" form.
    QString src() const;
    // Where the entry is written: for a download the task's local folder joined with the name
    // (empty when the name would lead outside that folder, see safeLocalPath); for an upload
    // the task's device folder and the name in "/" form.
    QString dst() const;
    // A file's own r_status; for a folder minStatus read as a status (waiting when absent).
    TaskletStatus rStatus() const;
    // The reason of an error pause (none when err_msg is empty).
    TaskError error() const;
    // Paused on a name clash, waiting for the user to decide.
    bool needConfirm() const { return error() == TaskError::targetExists; }

    QString toString() const;
    bool operator==(const JobDetail&) const = default;
};

std::size_t qHash(const JobDetail& detail, std::size_t seed = 0) noexcept;

// The tab badge figures of one group of tasks (uploads or downloads) of the signed-in user.
struct TaskTotalStatus {
    qint64 upload = 0;   // upload tasks in the group
    qint64 download = 0; // download tasks in the group
    qint64 running = 0;  // tasks whose lowest status is at most pause
    qint64 complete = 0; // tasks whose lowest status is above pause (cancelled or complete)

    QString toString() const;
    bool operator==(const TaskTotalStatus&) const = default;
};
