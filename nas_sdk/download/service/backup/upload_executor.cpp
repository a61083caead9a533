/*
 * Sends prepared backup rows to the device, one row per run. A change of connectivity, of the
 * number of prepared rows or of the user row calls run(); connectivity and user changes also have
 * the gate asked whether a running upload may go on. execute() takes a ready row, marks it, waits
 * for its upload and writes the outcome, while recordFailure() decides what a failure means for
 * the row. current_ and stoppedByGate_ link the two paths: the gate's cancel sets the flag, and
 * execute() reads it when the upload fails.
 */
#include "nas_sdk/download/service/backup/upload_executor.h"

#include "nas_sdk/database/backup_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/download/service/backup/backup_gate.h"
#include "nas_sdk/download/service/nas_socket_exception.h"
#include "nas_sdk/download/service/upload_manager.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/transfer/task_exception.h"
#include "nas_sdk/executor/error_text.h"

#include <utility>

UploadExecutor::UploadExecutor(UploadManager& uploadManager, const BackupGate& gate)
    : uploadManager_(uploadManager)
    , gate_(gate)
{
    // The gate is both sender and context here, so Qt does not drop this connection when the
    // executor goes: stop() has to, because the lambda holds `this`.
    connectivity_ = QObject::connect(&gate_, &BackupGate::connectivityChanged, &gate_, [this] {
        stopWhenDisallowed();
        run();
    });
    preparedWatch_ = database().dao<BackupDao>().watchRunning({TaskletStatus::prepared},
        [this](const DbResult<BackupDao::Count>&) { run(); });
    userWatch_ = database().userDao().watchUserInfo([this](const DbResult<UserDao::CurrentUser>& row) {
        if (row.ok()) {
            Log::i(row.value() ? QStringLiteral("用户登录") + QString::number(row.value()->id) : QStringLiteral("用户退出"));
        }
        // Reached after a failed read too: whether the upload may go on is the gate's decision,
        // not the row's.
        stopWhenDisallowed();
        run();
    });
}

UploadExecutor::~UploadExecutor()
{
    // The watches end first, so that no change can ask for another run while the upload is being
    // cancelled.
    stop();
    if (current_ && !current_->isCompleted()) {
        current_->cancel();
    }
}

void UploadExecutor::stop()
{
    QObject::disconnect(connectivity_);
    preparedWatch_.cancel();
    userWatch_.cancel();
}

QCoro::Task<> UploadExecutor::stopWhenDisallowed()
{
    // Taken before the first suspension. The executor may be gone when the gate answers, so
    // `alive` is tested before any member is read.
    const LifeGuard::Ticket alive = guard_.ticket();
    QCoro::Task<bool> asking = gate_.canBackup();
    const bool allowed = co_await std::move(asking);
    if (!alive || allowed || !current_ || current_->isCompleted()) {
        co_return;
    }
    // Set before the cancel, so that the flag is already there when the cancelled upload resumes
    // execute().
    stoppedByGate_ = true;
    current_->cancel();
}

QCoro::Task<std::optional<bool>> UploadExecutor::execute()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    QCoro::Task<bool> asking = gate_.canBackup();
    const bool allowed = co_await std::move(asking);
    if (!alive || !allowed) {
        co_return std::nullopt;
    }
    BackupDao& backups = database().dao<BackupDao>();
    QCoro::Task<DbResult<std::optional<BackupData>>> reading = backups.getTaskReady();
    const DbResult<std::optional<BackupData>> ready = co_await std::move(reading);
    // A failed read and an empty queue end the run alike; a later change of the prepared count
    // calls run() again.
    if (!alive || !ready.ok() || !ready.value()) {
        co_return std::nullopt;
    }
    const BackupData row = *ready.value();
    // A step that fails other than by the upload's own failure.
    std::optional<QString> stepError;
    try {
        Log::i(QStringLiteral("任务所属用户ID：") + QString::number(row.userId));
        Log::i(QStringLiteral("开始上传") + QString::number(row.id) + QStringLiteral(" ") + row.assetId);
        QCoro::Task<DbResult<BackupDao::Count>> marking = backups.modifyBackupStatus(row.id);
        co_await std::move(marking);
        if (!alive) {
            co_return std::nullopt;
        }
        // Cleared for each upload, so that a stop of an earlier row is not taken as the reason for
        // this one's failure.
        stoppedByGate_ = false;
        // The progress callback captures nothing, so it does not depend on the executor's
        // lifetime.
        current_ = uploadManager_.upload(UploadDCIMMessage {row.id, row.dst, row.done, row.assetId},
            [](const SendProgressMessage& progress) { database().dao<BackupDao>().updateTaskProgress(progress); });
        // A copy in the coroutine's own frame: current_ goes away with the executor, possibly
        // while this upload is still awaited.
        const Cancelable<void> upload = *current_;
        // C++ does not allow co_await inside a catch block, so the failure is kept and dealt with
        // after it.
        std::exception_ptr failure;
        try {
            co_await upload;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive) {
            co_return std::nullopt;
        }
        // A row handed back to waiting must not reach taskSent() below. With a broken session
        // recordFailure() returns false and the row does go on to taskSent().
        if (failure) {
            QCoro::Task<bool> recording = recordFailure(row.id, failure, stoppedByGate_);
            const bool backToWaiting = co_await std::move(recording);
            if (!alive || backToWaiting) {
                co_return std::nullopt;
            }
        }
        Log::i(QStringLiteral("上传完成") + QString::number(row.id));
        QCoro::Task<DbResult<BackupDao::Count>> sending = backups.taskSent(row.id);
        co_await std::move(sending);
    } catch (...) {
        // Only the text is kept here, for the same reason as above: taskSendFailed() has to be
        // awaited outside the handler.
        stepError = errorText(std::current_exception());
    }
    if (!alive || !stepError) {
        co_return std::nullopt;
    }
    Log::e(QStringLiteral("上传错误") + QString::number(row.id) + QStringLiteral(" ") + *stepError);
    QCoro::Task<DbResult<BackupDao::Count>> failing = backups.taskSendFailed(row.id);
    co_await std::move(failing);
    co_return std::nullopt;
}

// Rethrows the failure to sort it by type, then writes to the database once the handlers are left.
// The flag comes by value, so a gate stop during these writes cannot change the verdict.
QCoro::Task<bool> UploadExecutor::recordFailure(qint64 id, std::exception_ptr failure, bool stoppedByGate)
{
    Log::e(QStringLiteral("upload manager error ") + errorText(failure));
    BackupDao& backups = database().dao<BackupDao>();
    std::optional<TaskError> error;
    bool backToWaiting = false;
    try {
        std::rethrow_exception(failure);
    } catch (const TaskException& raised) {
        // A missing asset, file or video, or a file it may not read.
        error = raised.error;
    } catch (const NasSocketException&) {
        // The session broke: the row counts as sent and the next check asks the device.
    } catch (const CanceledError&) {
        // The same CanceledError has two meanings: with the gate's flag the row returns to waiting
        // without an error, otherwise it is recorded as unknown.
        if (stoppedByGate) {
            backToWaiting = true;
        } else {
            error = TaskError::unknown;
        }
    } catch (...) {
        error = TaskError::unknown;
    }
    if (backToWaiting) {
        Log::i(QStringLiteral("photo backup: upload %1 stopped, backup is not allowed now").arg(id));
        QCoro::Task<DbResult<BackupDao::Count>> waiting = backups.taskBackToWaiting(id);
        co_await std::move(waiting);
        co_return true;
    }
    if (error) {
        if (*error == TaskError::unknown) {
            Log::e(QStringLiteral("upload manager error ") + errorText(failure));
        }
        QCoro::Task<DbResult<BackupDao::Count>> pausing = backups.errorTask(id, *error);
        co_await std::move(pausing);
    }
    co_return false;
}
