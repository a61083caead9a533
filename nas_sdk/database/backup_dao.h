#pragma once

#include "nas_sdk/database/backup_batch_writer.h"
#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/row_companions.h"
#include "nas_sdk/database/row_records.h"
#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/transfer/send_progress_message.h"
#include "nas_sdk/transfer/task_error.h"
#include "nas_sdk/transfer/tasklet_status.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QSet>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BackupCompletionWriter;
class BackupProgressWriter;
class Clock;
class QObject;
class SharedDatabase;

// Data access for the backup table: the photo-library assets waiting to be copied to the device
// by the photo backup, one row per asset and user. Reads return only the current user's rows;
// writes address rows by id, except errorAllWaitingTask and runningStatusReset, which touch all
// users' rows.
//
// Every operation but the two batch writes and watchRunning is one transaction of the worker's
// SharedDatabase; failures are values and a failed transaction leaves the table as it was.
// Statuses read back through TaskletStatus' rules, so the prepared, sent and sendFailed rows that
// these operations select by code come back as `waiting` in a record.
//
// Progress reports (once per chunk) and completions (once per device answer) are gathered in
// memory, per row, and written by one batch writer each (BackupBatchWriter); their futures end
// with the writer's run. Time (update_ts, in microseconds, and the half-second pacing) is the
// worker's clock, as it was when the object was made. Use it on its own worker.
class BackupDao {
public:
    using Count = qint64;
    using CountCallback = std::function<void(const DbResult<Count>&)>;
    using WriteRun = BackupBatchWriter::RunFuture;

    explicit BackupDao(SharedDatabase& database);
    BackupDao(const BackupDao&) = delete;
    BackupDao& operator=(const BackupDao&) = delete;
    ~BackupDao();

    // Inserts the new rows in one transaction; a row for an asset that its user already has is
    // skipped, and the existing row stays as it was. The client defaults (update_ts now, status
    // waiting) come from this worker's clock. A row lacking a required field fails the whole
    // call with Kind::invalidData before anything is sent.
    QCoro::Task<DbResult<void>> appendTask(std::vector<BackupCompanion> rows);

    // At most 100 of the current user's waiting rows, in no particular order.
    QCoro::Task<DbResult<std::vector<BackupData>>> getTaskWaiting();
    // One of the current user's prepared or running rows, or nothing.
    QCoro::Task<DbResult<std::optional<BackupData>>> getTaskReady();
    // Every one of the current user's sent rows, newest update first.
    QCoro::Task<DbResult<std::vector<BackupData>>> getSendSuccessTask();
    // How many of the current user's rows have a status in `codes`.
    QCoro::Task<DbResult<Count>> getRunningCount(std::vector<TaskletStatus> codes);
    // The same count, watched: at once and after every commit to the backup or user table by any
    // worker, whenever the count or the set of rows it counts changed (errors always pass): rows
    // that leave while others arrive between two reads still wake the watcher.
    [[nodiscard]] WatchSubscription watchRunning(std::vector<TaskletStatus> codes, CountCallback onCount);
    // The same, running until `owner` is destroyed.
    void watchRunning(QObject* owner, std::vector<TaskletStatus> codes, CountCallback onCount);

    // The writes by row id answer the number of rows changed.
    // Prepared (compared with the device), with `done` = the resume offset.
    QCoro::Task<DbResult<Count>> taskReady(qint64 id, qint64 done);
    // Running.
    QCoro::Task<DbResult<Count>> modifyBackupStatus(qint64 id);
    // Sent, only while the row is still active (status below 8).
    QCoro::Task<DbResult<Count>> taskSent(qint64 id);
    // Sending failed, only while the row is still active (status below 8).
    QCoro::Task<DbResult<Count>> taskSendFailed(qint64 id);
    // Cancelled (the files are on the device already).
    QCoro::Task<DbResult<Count>> cancelTask(QSet<qint64> ids);
    // Paused by `error`, whose name goes into err_msg.
    QCoro::Task<DbResult<Count>> errorTask(qint64 id, TaskError error);
    // Pauses every waiting row of every user with "diskNoSpaceError".
    QCoro::Task<DbResult<void>> errorAllWaitingTask();
    // Turns every row of every user with a status below 8 back to waiting.
    QCoro::Task<DbResult<void>> runningStatusReset();
    // Back to waiting, only while the row is still active (status below 8): an upload stopped
    // because backup is not allowed now, to be checked against the device again later.
    QCoro::Task<DbResult<Count>> taskBackToWaiting(qint64 id);
    // Every row of every user paused by "diskNoSpaceError" goes back to waiting, its error
    // cleared. Answers the number of rows changed.
    QCoro::Task<DbResult<Count>> clearDiskFullPauses();
    // Pauses every row of every user with a status below 8 with `error` (the device's disk is
    // full: rows being checked or sent would otherwise go round again). Answers the rows changed.
    QCoro::Task<DbResult<Count>> errorAllActiveTask(TaskError error);

    // Queues the rows to be marked complete; the future ends with the completion writer's run
    // that writes them (the same future for every call during one run).
    WriteRun completeTask(std::vector<qint64> ids);
    // Queues a progress report; the future ends with the progress writer's run that handles it.
    WriteRun updateTaskProgress(SendProgressMessage message);

    // What the writers hold but have not taken up yet, and whether they are busy.
    std::size_t pendingProgressRows() const;
    std::size_t pendingCompletions() const;
    bool isWriting() const;

private:
    SharedDatabase& database_;
    const Clock& clock_;
    std::unique_ptr<BackupProgressWriter> progressWriter_;
    std::unique_ptr<BackupCompletionWriter> completionWriter_;
};
