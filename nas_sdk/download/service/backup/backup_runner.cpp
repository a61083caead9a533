/*
 * Runs the photo backup's upload session and writes what the device reports into the backup rows.
 * The constructor makes the upload manager and launches start(), which makes the two executors
 * only after its resets, so both pointers are null until then. Messages of the session come in
 * through onMessage(), and record() turns them into row states. The coroutines here hold tickets
 * of activity_, which the destructor waits for, and start() asks guard_ after its waits whether
 * the runner still exists.
 */
#include "nas_sdk/download/service/backup/backup_runner.h"

#include "nas_sdk/database/backup_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/download/activity_drain.h"
#include "nas_sdk/log/log.h"


#include <utility>

BackupRunner::BackupRunner(std::shared_ptr<PhotoLibrary> library, UploadStreamSettings settings)
    : library_(std::move(library))
{
    // The resolver gets its own reference to the library and so does not reach through the runner;
    // with a null library it finds no files.
    const std::shared_ptr<PhotoLibrary> resolving = library_;
    uploadManager_ = std::make_unique<UploadManager>([this](const UploadStreamMessage& message) { onMessage(message); },
        std::move(settings), [resolving](const QString& assetId) -> std::optional<PhotoAssetFiles> {
            return resolving ? filesOf(*resolving, assetId) : std::nullopt;
        });
    // Not awaited: the constructor can return while the resets are still being written, which is
    // why isStarted() exists.
    start();
}

BackupRunner::~BackupRunner()
{
    // Both executors are still null when the runner ends before start() has made them.
    if (checkTaskExecutor_) {
        checkTaskExecutor_->stop();
    }
    if (uploadExecutor_) {
        uploadExecutor_->stop();
    }
    // Writes and passes still waiting for the database when the worker ends would stay
    // suspended for good: let them finish first, for a bounded time.
    drainActivity(activity_, drainLimit, [this] {
        // The passes hold no ticket of activity_, so the drain has to ask the executors as well.
        return (checkTaskExecutor_ && checkTaskExecutor_->isJobRunning())
               || (uploadExecutor_ && uploadExecutor_->isJobRunning());
    });
}

std::optional<PhotoAssetFiles> BackupRunner::filesOf(const PhotoLibrary& library, const QString& assetId)
{
    const std::optional<PhotoAsset> asset = library.asset(assetId);
    if (!asset) {
        return std::nullopt;
    }
    PhotoAssetFiles files;
    files.file = asset->file;
    files.isLivePhoto = asset->isLivePhoto();
    files.liveVideo = asset->liveVideo;
    files.createTime = asset->createTime;
    return files;
}

QCoro::Task<> BackupRunner::start()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const LifeGuard::Ticket alive = guard_.ticket();
    BackupDao& backups = database().dao<BackupDao>();
    QCoro::Task<DbResult<void>> resetting = backups.runningStatusReset();
    const DbResult<void> reset = co_await std::move(resetting);
    if (!alive) {
        co_return;
    }
    // A failed reset is only logged; start-up goes on and the executors are made all the same.
    if (!reset.ok()) {
        Log::e(QStringLiteral("photo backup: cannot reset the running rows: ") + reset.error().toString());
    }
    QCoro::Task<> clearing = clearDiskFullPauses();
    co_await std::move(clearing);
    if (!alive) {
        co_return;
    }
    // The callback lifts the full-disk pauses when closing a session brings confirmed uploads.
    checkTaskExecutor_ = std::make_unique<TaskCheckExecutor>(*uploadManager_, gate_, [this] { clearDiskFullPauses(); });
    uploadExecutor_ = std::make_unique<UploadExecutor>(*uploadManager_, gate_);
    // A change of connectivity may allow the check again (the upload pass follows it itself).
    QObject::connect(&gate_, &BackupGate::connectivityChanged, &gate_, [this] { checkTaskExecutor_->run(); });
}

QCoro::Task<> BackupRunner::clearDiskFullPauses()
{
    // Takes a ticket of its own, since the check executor's callback starts this without awaiting
    // it.
    const ActivityCounter::Ticket busy = activity_.enter();
    QCoro::Task<DbResult<BackupDao::Count>> clearing = database().dao<BackupDao>().clearDiskFullPauses();
    const DbResult<BackupDao::Count> cleared = co_await std::move(clearing);
    if (!cleared.ok()) {
        Log::e(QStringLiteral("photo backup: cannot lift the full-disk pauses: ") + cleared.error().toString());
    } else if (cleared.value() > 0) {
        Log::i(QStringLiteral("photo backup: %1 row(s) paused for a full disk back to waiting").arg(cleared.value()));
    }
}

void BackupRunner::onMessage(const UploadStreamMessage& message)
{
    record(message);
}

// Takes the message by value: onMessage() does not wait for the writes, and its reference may be
// gone when they resume.
QCoro::Task<> BackupRunner::record(UploadStreamMessage message)
{
    const ActivityCounter::Ticket busy = activity_.enter();
    BackupDao& backups = database().dao<BackupDao>();
    if (const auto* confirmed = std::get_if<CompleteSubTasksMessage>(&message)) {
        // An empty confirmation does not show that the device can write again, so the pauses stay.
        if (!confirmed->ids.empty()) {
            backups.completeTask(confirmed->ids);
            QCoro::Task<> clearing = clearDiskFullPauses();
            co_await std::move(clearing);
        }
    } else if (std::holds_alternative<DiskWriteDisableMessage>(message)) {
        Log::e(QStringLiteral("photo backup: the device cannot write its disk"));
        // Rows already checked or sent pause too: back to waiting, they would be sent again and
        // refused again, round after round.
        QCoro::Task<DbResult<BackupDao::Count>> pausing = backups.errorAllActiveTask(TaskError::diskNoSpaceError);
        co_await std::move(pausing);
    } else if (const auto* tooLong = std::get_if<FileNameTooLongMessage>(&message)) {
        // Unlike a full disk, a name that is too long concerns only the upload the message names.
        QCoro::Task<DbResult<BackupDao::Count>> pausing = backups.errorTask(tooLong->uniq, TaskError::fileNameTooLongError);
        co_await std::move(pausing);
    }
}
