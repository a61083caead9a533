/*
 * Handles the start of a transfer worker and the sign-out of its user. initialize() puts back what
 * was left marked as running, reports readiness and, for upload and download jobs, then starts to
 * follow the user. A sign-out runs the same reset again before the change is passed on. reset_
 * selects what is reset, and activity_ counts resets in progress so that the destructor can wait
 * for them.
 */
#include "nas_sdk/download/service/transfer_service_isolate.h"

#include "nas_sdk/database/backup_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/download/activity_drain.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/download/transfer_tuning.h"
#include "nas_sdk/log/log.h"


#include <utility>

TransferServiceIsolate::TransferServiceIsolate(const WorkerSendPort& workerSendPort, Reset reset, bool withUploadManager)
    : WorkerIsolate(workerSendPort)
    , reset_(reset)
{
    // Created before initialize(), so that it exists by the time onReady() is called.
    if (withUploadManager) {
        uploadManager_ = std::make_unique<UploadManager>(
            [this](const UploadStreamMessage& message) { onUploadMessage(message); }, TransferTuning::current().uploadStream);
    }
    initialize();
}

TransferServiceIsolate::~TransferServiceIsolate()
{
    // Cancelled before the wait, so that no further user row can start a reset while the running
    // one is drained.
    userWatch_.cancel();
    // A reset still waiting for the database when the worker ends would stay suspended for good
    // (its frame never freed): let it finish first, for a bounded time.
    if (!drainActivity(activity_, drainLimit)) {
        Log::i(serviceName() + QStringLiteral(": a reset still running at the end of its worker"));
    }
}

// Answers are only logged here. The last branch takes whatever the first two do not, so a type
// added to the variant would be logged as a disk failure.
void TransferServiceIsolate::onUploadMessage(const UploadStreamMessage& message)
{
    std::visit(
        [this](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, CompleteSubTasksMessage>) {
                Log::i(QStringLiteral("%1: %2 upload(s) confirmed").arg(serviceName()).arg(value.ids.size()));
            } else if constexpr (std::is_same_v<T, FileNameTooLongMessage>) {
                Log::e(QStringLiteral("%1: file name too long for %2").arg(serviceName()).arg(value.uniq));
            } else {
                Log::e(QStringLiteral("%1: the device cannot write its disk").arg(serviceName()));
            }
        },
        message);
}

QCoro::Task<> TransferServiceIsolate::initialize()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    if (reset_ != Reset::none) {
        QCoro::Task<> resetting = resetRunning();
        co_await std::move(resetting);
        if (!alive) {
            co_return;
        }
    }
    initialized_ = true;
    // With Reset::none nothing above suspends and this still runs inside the constructor, when the
    // derived part of an object is not built yet; onReady() is not called then.
    if (reset_ != Reset::none) {
        onReady();
    }
    // Followed only after the first reset has ended, so that a sign-out cannot start a second one
    // beside it. Backup rows get no reset at sign-out here.
    if (reset_ == Reset::uploadJobs || reset_ == Reset::downloadJobs) {
        userWatch_ = database().userDao().watchUserInfo([this](const DbResult<UserDao::CurrentUser>& row) {
            if (row.ok()) {
                onUserRow(row.value().has_value());
            }
        });
    }
}

QCoro::Task<> TransferServiceIsolate::onUserRow(bool signedIn)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // Only a change from signed in to signed out counts: an unset signedIn_ reads as false, so a
    // first row without a user resets nothing.
    const bool signedOut = signedIn_.value_or(false) && !signedIn;
    // Stored before the reset suspends, so that a row arriving meanwhile is compared with the
    // newest state.
    signedIn_ = signedIn;
    if (signedOut) {
        QCoro::Task<> resetting = resetRunning();
        co_await std::move(resetting);
        if (!alive) {
            co_return;
        }
    }
    onUserChanged(signedIn);
}

QCoro::Task<> TransferServiceIsolate::resetRunning()
{
    // Held until the coroutine ends, on every return path; this is what the destructor's drain
    // waits for.
    const ActivityCounter::Ticket busy = activity_.enter();
    // Read before the first suspension, because the rest may resume while the destructor is
    // already waiting.
    const QString name = serviceName();
    if (reset_ == Reset::backupRows) {
        QCoro::Task<DbResult<void>> resetting = database().dao<BackupDao>().runningStatusReset();
        const DbResult<void> done = co_await std::move(resetting);
        // A failed reset is logged and not thrown, so initialize() and onUserRow() go on after it.
        if (!done.ok()) {
            Log::e(name + QStringLiteral(": cannot reset the running backup rows: ") + done.error().toString());
        }
        co_return;
    }
    // Whatever is not uploadJobs means downloads here: backupRows has returned above, and the
    // callers do not come here with none.
    const JobAction action = reset_ == Reset::uploadJobs ? JobAction::upload : JobAction::download;
    QCoro::Task<DbResult<qint64>> resetting = database().dao<TaskDao>().resetRunningJobs(action);
    const DbResult<qint64> moved = co_await std::move(resetting);
    if (!moved.ok()) {
        Log::e(name + QStringLiteral(": cannot reset the running jobs: ") + moved.error().toString());
    } else if (moved.value() > 0) {
        Log::i(name + QStringLiteral(": %1 job(s) back to waiting").arg(moved.value()));
    }
}
