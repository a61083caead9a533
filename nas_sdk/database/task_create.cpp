/*
 * Fills a task's companion row and keeps the root entry's name, kind and size beside it for the
 * later insert.
 */
#include "nas_sdk/database/task_create.h"

#include <utility>

TaskCreate::TaskCreate(JobAction action, QString dst, DuplicateOperation duplication, bool entryIsFile,
    QString entryName, qint64 entrySize, QString src, QString uname)
    : taskCompanion(TaskCompanion::insert(std::move(src), std::move(dst), JobType::normal, action, 0))
    , name(std::move(entryName))
    , isFile(entryIsFile)
    , size(entrySize)
{
    // The insert call above takes neither the user name nor the duplication, so both are set on
    // the finished companion.
    taskCompanion.uname = std::move(uname);
    taskCompanion.duplication = duplication;
}

QString TaskCreate::toString() const
{
    return QStringLiteral("TaskCreate(taskCompanion: %1, name: %2, isFile: %3, size: %4)")
        .arg(taskCompanion.toString(), name, isFile ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(size);
}
