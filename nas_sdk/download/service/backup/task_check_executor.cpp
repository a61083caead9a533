/*
 * Compares the backup rows with the files on the device and decides which still need an upload.
 * Two database watches run the pass: it asks the gate, closes the upload session when no row is
 * prepared or running, checks sent rows again when too many have piled up, and then checks the
 * waiting ones. checkTasks() cancels rows whose files are already there and makes others ready
 * with a resume offset. The executor may end during a wait, so the life tickets are asked before
 * members are used again.
 */
#include "nas_sdk/download/service/backup/task_check_executor.h"

#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/database/backup_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/download/service/backup/backup_gate.h"
#include "nas_sdk/download/service/upload_manager.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/completer.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroFuture>
#include <QSet>
#include <QStringList>

#include <memory>
#include <utility>

namespace {

const QString liveSuffix = QStringLiteral(".livp.mov");

QString describe(const SdkResponse<SdkFileListExist>& answer)
{
    return answer.toString();
}

// Suspends the calling coroutine on the worker's clock instead of blocking its thread. The frame
// owns the timer for the whole wait, and the callback shares the completer.
QCoro::Task<> waitFor(std::chrono::milliseconds delay)
{
    auto done = std::make_shared<Completer<void>>();
    const std::unique_ptr<ClockTimer> timer = WorkerContext::current().clock().singleShot(delay, [done] { done->complete(); });
    QFuture<void> waiting = done->future();
    co_await waiting;
}

} // namespace

TaskCheckExecutor::TaskCheckExecutor(UploadManager& uploadManager, const BackupGate& gate, SessionConfirmed onConfirmed)
    : uploadManager_(uploadManager)
    , gate_(gate)
    , onConfirmed_(std::move(onConfirmed))
{
    countWatch_ = database().dao<BackupDao>().watchRunning({TaskletStatus::waiting, TaskletStatus::prepared},
        [this](const DbResult<BackupDao::Count>&) { run(); });
    userWatch_ = database().userDao().watchUserInfo([this](const DbResult<UserDao::CurrentUser>& row) {
        if (row.ok()) {
            Log::i(row.value() ? QStringLiteral("用户登录") + QString::number(row.value()->id) : QStringLiteral("用户退出"));
        }
        // Runs after a failed delivery too, since the pass reads the user afresh through the gate.
        run();
    });
}

TaskCheckExecutor::~TaskCheckExecutor()
{
    stop();
}

// Ends the triggers only. A pass already running goes on, and BackupRunner's destructor waits for
// it after calling this.
void TaskCheckExecutor::stop()
{
    countWatch_.cancel();
    userWatch_.cancel();
}

// Gives the byte at which an upload goes on, or 0 to start over. Both bounds are inclusive: for a
// file larger than the threshold, a device copy exactly as long as the threshold or as the file
// keeps its length, while one byte more than the file gives 0.
qint64 TaskCheckExecutor::resumeOffset(qint64 size, qint64 deviceLength)
{
    // A short partial copy is not worth resuming, and one longer than the file is not its start.
    if (deviceLength < resumeThreshold || deviceLength > size) {
        return 0;
    }
    return deviceLength;
}

QCoro::Task<std::optional<bool>> TaskCheckExecutor::execute()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    QCoro::Task<std::optional<bool>> running = pass();
    const std::optional<bool> result = co_await std::move(running);
    // The counter is a member, so it is touched only while the executor exists; the result lies in
    // the frame and can be returned either way.
    if (alive) {
        ++passesEnded_;
    }
    co_return result;
}

QCoro::Task<std::optional<bool>> TaskCheckExecutor::pass()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    QCoro::Task<bool> asking = gate_.canBackup();
    const bool allowed = co_await std::move(asking);
    if (!alive || !allowed) {
        co_return std::nullopt;
    }
    BackupDao& backups = database().dao<BackupDao>();
    QCoro::Task<DbResult<BackupDao::Count>> countingActive = backups.getRunningCount({TaskletStatus::prepared, TaskletStatus::running});
    const DbResult<BackupDao::Count> active = co_await std::move(countingActive);
    if (!alive) {
        co_return std::nullopt;
    }
    // Only a successful count of zero closes the session; a failed count leaves it open. This
    // comes before the waiting rows are read, so that rows the closing returns to waiting are
    // found in this same pass.
    if (active.ok() && active.value() == 0) {
        QCoro::Task<> ending = endSession();
        co_await std::move(ending);
        if (!alive) {
            co_return std::nullopt;
        }
    }
    QCoro::Task<DbResult<BackupDao::Count>> countingSent = backups.getRunningCount({TaskletStatus::sent});
    const DbResult<BackupDao::Count> sent = co_await std::move(countingSent);
    if (!alive) {
        co_return std::nullopt;
    }
    // Exactly sentRecheckLimit rows are still left to the device's own answer; one more starts the
    // query.
    if (sent.ok() && sent.value() > sentRecheckLimit) {
        Log::i(QStringLiteral("这里应该少走,正常应该是由服务器响应任务成功失败,而不是走主动查询"));
        QCoro::Task<DbResult<std::vector<BackupData>>> readingSent = backups.getSendSuccessTask();
        DbResult<std::vector<BackupData>> sentRows = co_await std::move(readingSent);
        if (!alive) {
            co_return std::nullopt;
        }
        if (sentRows.ok()) {
            QCoro::Task<std::optional<bool>> checking = checkTasks(std::move(sentRows).value());
            // The result is dropped on purpose of order: whatever this check gives, the waiting
            // rows are checked next.
            co_await std::move(checking);
            if (!alive) {
                co_return std::nullopt;
            }
        }
    }
    Log::i(QStringLiteral("检测未完成任务"));
    QCoro::Task<DbResult<std::vector<BackupData>>> readingWaiting = backups.getTaskWaiting();
    DbResult<std::vector<BackupData>> waiting = co_await std::move(readingWaiting);
    if (!alive || !waiting.ok()) {
        co_return std::nullopt;
    }
    Log::i(QStringLiteral("检测未完成任务: ") + QString::number(waiting.value().size()));
    if (waiting.value().empty()) {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<bool>> checking = checkTasks(std::move(waiting).value());
    // Here the result counts: false, after an incomplete answer, goes through execute() to the
    // executor.
    const std::optional<bool> result = co_await std::move(checking);
    co_return result;
}

QCoro::Task<> TaskCheckExecutor::endSession()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    Log::i(QStringLiteral("上传结束"));
    QCoro::Task<std::vector<qint64>> closing = uploadManager_.close();
    const std::vector<qint64> ids = co_await std::move(closing);
    if (!alive) {
        co_return;
    }
    BackupDao& backups = database().dao<BackupDao>();
    if (!ids.empty()) {
        backups.completeTask(ids);
        // Called only when the closing brought confirmed ids, as these show that the device still
        // takes writes.
        if (onConfirmed_) {
            onConfirmed_();
        }
    }
    // Rows the closing did not confirm would otherwise stay sent with no session left to answer
    // for them.
    QCoro::Task<DbResult<void>> resetting = backups.runningStatusReset();
    const DbResult<void> reset = co_await std::move(resetting);
    if (alive && !reset.ok()) {
        Log::e(QStringLiteral("photo backup: cannot reset the rows left sent: ") + reset.error().toString());
    }
}

QCoro::Task<std::optional<bool>> TaskCheckExecutor::checkTasks(std::vector<BackupData> rows)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    QSet<QString> unique;
    QStringList paths;
    // Keeps each path once, in the order of the rows. The number of paths is compared with the
    // number of entries in the answer, and a path listed twice would make a complete answer look
    // too short.
    const auto add = [&unique, &paths](const QString& path) {
        if (!unique.contains(path)) {
            unique.insert(path);
            paths.push_back(path);
        }
    };
    for (const BackupData& row : rows) {
        add(row.dst);
        // A live photo is two files on the device: "a.jpg" also asks for "a.jpg.livp.mov".
        if (row.isLivePhoto) {
            add(row.dst + liveSuffix);
        }
    }
    if (paths.isEmpty()) {
        co_return std::nullopt;
    }
    QCoro::Task<SdkResponse<SdkFileListExist>> asking = NasFS::fileListExist(paths);
    const SdkResponse<SdkFileListExist> answer = co_await std::move(asking);
    if (!alive) {
        co_return std::nullopt;
    }
    const nlohmann::ordered_json infoM = answer.data.infoM();
    const std::size_t entries = infoM.is_object() ? infoM.size() : 0;
    // The answer needs an entry for each path, and one that is no object counts as 0 entries. Two
    // rows, one of them a live photo, ask for 3 paths, so 2 entries are too few and no row is
    // changed.
    if (entries < static_cast<std::size_t>(paths.size())) {
        Log::e(QStringLiteral("fileListExist 数据异常 ") + describe(answer));
        Log::e(QStringLiteral("fileListExist 数据异常 ") + QString::number(entries) + QStringLiteral(" ")
            + QString::number(paths.size()));
        // Raised only for the length of the pause, and lowered only if the executor still exists
        // afterwards.
        waitingToRetry_ = true;
        QCoro::Task<> pausing = waitFor(retryDelay);
        co_await std::move(pausing);
        if (alive) {
            waitingToRetry_ = false;
        }
        co_return false;
    }
    // Backup may have stopped while the device answered: a stopped backup prepares nothing.
    QCoro::Task<bool> stillAsking = gate_.canBackup();
    const bool stillAllowed = co_await std::move(stillAsking);
    if (!alive || !stillAllowed) {
        co_return std::nullopt;
    }
    BackupDao& backups = database().dao<BackupDao>();
    QSet<qint64> onDevice;
    for (const BackupData& row : rows) {
        // A live photo with just one of its two files on the device is not there yet and stays a
        // candidate for upload.
        const bool there = answer.data.exists(row.dst) && (!row.isLivePhoto || answer.data.exists(row.dst + liveSuffix));
        if (there) {
            onDevice.insert(row.id);
            continue;
        }
        qint64 offset = 0;
        // Smaller files start at 0 without the extra request for their length.
        if (row.size > resumeThreshold) {
            QCoro::Task<std::optional<qint64>> measuring = NasFS::getRemoteFileLength(row.dst, std::nullopt);
            const std::optional<qint64> length = co_await std::move(measuring);
            if (!alive) {
                co_return std::nullopt;
            }
            // With the length unknown no offset can be chosen, so the row keeps its state and the
            // loop goes on.
            if (!length) {
                continue;
            }
            QCoro::Task<bool> askingAgain = gate_.canBackup();
            const bool allowedAgain = co_await std::move(askingAgain);
            // Measuring waits for the device, so the permission may have changed. Leaving here
            // keeps the rows already made ready and also skips the cancelling below.
            if (!alive || !allowedAgain) {
                co_return std::nullopt;
            }
            offset = resumeOffset(row.size, *length);
        }
        QCoro::Task<DbResult<BackupDao::Count>> preparing = backups.taskReady(row.id, offset);
        co_await std::move(preparing);
        if (!alive) {
            co_return std::nullopt;
        }
    }
    // The rows found on the device are cancelled together in one write after the loop, so an early
    // return above leaves them untouched for a later pass.
    if (!onDevice.isEmpty()) {
        QCoro::Task<DbResult<BackupDao::Count>> cancelling = backups.cancelTask(onDevice);
        co_await std::move(cancelling);
    }
    co_return std::nullopt;
}
