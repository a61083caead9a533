#pragma once

#include "nas_sdk/database/row_companions.h"
#include "nas_sdk/transfer/job_enumerations.h"

#include <QString>

// One transfer as a page asks for it: the task row to insert and its root entry. Immutable
// once built; TaskDao::createTask turns it into a task with its root job.
struct TaskCreate {
    // `src` is the folder that holds the entry (local for an upload, on the device for a
    // download), `dst` the destination folder, `entryName` the entry's base name, `entrySize` its
    // bytes (0 for an uploaded folder), `uname` the device user who owns a download's source ("" when
    // none is given).
    TaskCreate(JobAction action, QString dst, DuplicateOperation duplication, bool entryIsFile, QString entryName,
        qint64 entrySize, QString src, QString uname = {});

    // The task row: src, dst, uname, action and duplication, type normal, and user id 0 until
    // createTask fills in the signed-in user.
    TaskCompanion taskCompanion;
    QString name;
    bool isFile = false;
    qint64 size = 0;

    QString toString() const;
    bool operator==(const TaskCreate&) const = default;
};
