/*
 * Turns one waiting download folder job into child jobs per pass. A database watch triggers the
 * executor, which runs checkPass(): it takes a waiting folder, reads its device listing page by
 * page, has FolderChildren turn the entries into child rows and hands these to TaskDao in one
 * call. Nothing is written until the listing is complete and checked, so a folder that fails on
 * the way gets no children from that pass. The passes share the stop flag, the activity counter
 * and the life guard with the destructor, which relies on them to end cleanly around suspended
 * passes.
 */
#include "nas_sdk/download/folder/download_folder_service_isolate.h"

#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/download/activity_drain.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/download/folder/folder_children.h"
#include "nas_sdk/log/log.h"

#include <utility>

DownloadFolderServiceIsolate::DownloadFolderServiceIsolate(const WorkerSendPort& port)
    : TransferServiceIsolate(port, Reset::none, false)
    , tuning_(TransferTuning::current())
{
    // Made before the watch, whose callback uses it.
    checkExecutor_ = std::make_unique<Executor>([this] { return checkPass(); });
    const JobQuery query {.actions = {JobAction::download}, .isFile = false, .statuses = {TaskletStatus::waiting}};
    // A failed read is not taken for an empty one: the pass still runs and reads for itself.
    watch_ = database().dao<TaskDao>().watchJob(query, [this](const DbResult<std::vector<JobDetail>>& waiting) {
        // Every commit of a download file wakes the watch; with no waiting folder at all the
        // pass (a read of its own) is left out.
        if (waiting.ok() && waiting.value().empty()) {
            return;
        }
        checkExecutor_->run();
    });
    checkExecutor_->run();
}

// The order matters: the flag turns away passes that start from now on, cancelling the watch stops
// new triggers, and only then are the passes already under way waited for, up to drainLimit.
DownloadFolderServiceIsolate::~DownloadFolderServiceIsolate()
{
    stopping_ = true;
    watch_.cancel();
    if (!drainActivity(activity_, drainLimit)) {
        Log::i(QStringLiteral("DownloadFolderServiceIsolate: an expansion still running at the end of its worker"));
    }
}

// Being signed out goes before the device's code: a networkError with nobody signed in gives
// needLogin, so the job waits for a login instead of ending in an error. Codes without a case of
// their own become serverError.
TaskError DownloadFolderServiceIsolate::responseCheck(const QString& msg, bool signedIn)
{
    const NasError code = nasErrorFrom(msg);
    if (!signedIn || code == NasError::sidInvalid || code == NasError::needLogin) {
        return TaskError::needLogin;
    }
    switch (code) {
    case NasError::notFound:
        return TaskError::sourceNotExists;
    case NasError::diskWriteDisable:
        return TaskError::diskNoSpaceError;
    case NasError::cancelByUser:
        return TaskError::taskCancel;
    case NasError::networkDisconnect:
        return TaskError::networkDisconnect;
    case NasError::networkError:
        return TaskError::networkError;
    case NasError::unknown:
        return TaskError::unknown;
    default:
        return TaskError::serverError;
    }
}

// Handles at most one folder. The service may be destroyed while the pass is suspended, so `alive`
// is tested after a co_await before members are used again; the final writes are followed by no
// member access.
QCoro::Task<std::optional<bool>> DownloadFolderServiceIsolate::checkPass()
{
    // Comes before the activity ticket, so a late pass does not add to what the destructor waits
    // for.
    if (stopping_) {
        co_return true;
    }
    const ActivityCounter::Ticket inFlight = activity_.enter();
    const LifeGuard::Ticket alive = guard_.ticket();
    TaskDao& tasks = database().dao<TaskDao>();
    auto finding = tasks.getJob(JobAction::download, false, {TaskletStatus::waiting});
    const auto found = co_await std::move(finding);
    if (!alive || !found.ok() || !found.value()) {
        co_return true;
    }
    const JobDetail job = *found.value();
    const std::optional<QString> uname = job.uname().isEmpty() ? std::nullopt : std::optional<QString>(job.uname());

    QList<SdkFileItem> items;
    std::optional<TaskError> failure;
    // A page shorter than listingPage is the last. With pages of 100, 250 entries take three
    // requests (100, 100, 50); 200 entries also take three, the last one empty.
    for (qint64 page = 0;; ++page) {
        auto listing = NasFS::fileGet(job.src(), tuning_.listingPage, page, uname);
        const SdkResponse<QList<SdkFileItem>> answer = co_await std::move(listing);
        if (!alive) {
            co_return true;
        }
        if (!answer.status) {
            // Read only after a failure, to tell a signed-out user from a device error. A failed
            // read of the user row counts as signed out, so the job stays waiting.
            auto user = database().userDao().getUserInfo();
            const auto row = co_await std::move(user);
            if (!alive) {
                co_return true;
            }
            failure = responseCheck(answer.msg, row.ok() && row.value().has_value());
            break;
        }
        items.append(answer.data);
        // Tested before the short-page exit, so the last page counts too; exactly
        // listingMaxEntries still passes. It also ends the loop if full pages keep coming.
        if (items.size() > tuning_.listingMaxEntries) {
            Log::e(QStringLiteral("download folder: the listing of %1 goes past %2 entries").arg(job.id()).arg(tuning_.listingMaxEntries));
            failure = TaskError::folderTooLarge;
            break;
        }
        if (answer.data.size() < tuning_.listingPage) {
            break;
        }
    }

    // Entries from earlier pages are dropped with the failure, so no half-listed folder is
    // expanded.
    if (failure) {
        Log::e(QStringLiteral("任务Exception:") + job.toString() + QStringLiteral("，") + toString(*failure));
        if (*failure == TaskError::needLogin) {
            co_return true; // stays waiting; tried again at the next change
        }
        // A cancelled request pauses the job and does not mark it as failed.
        if (*failure == TaskError::taskCancel) {
            auto pausing = tasks.pauseJob(job.id());
            co_await std::move(pausing);
            co_return true;
        }
        auto pausing = tasks.errorJob(job.id(), *failure);
        co_await std::move(pausing);
        co_return true;
    }

    FolderChildren::DeviceChildren listed = FolderChildren::ofDeviceListing(job.src(), job.name(), items);
    // Left-out entries do not stop the folder; the remaining children are still added.
    if (listed.dropped > 0) {
        Log::e(QStringLiteral("download folder: %1 entries of the listing of %2 are not its children; left out")
                   .arg(listed.dropped)
                   .arg(job.id()));
    }
    if (FolderChildren::holdsTooLongName(listed.children)) {
        // No local file system takes the name: the folder stops with a name error.
        Log::e(QStringLiteral("任务Exception:") + job.toString() + QStringLiteral("，") + toString(TaskError::fileNameTooLongError));
        auto pausing = tasks.errorJob(job.id(), TaskError::fileNameTooLongError);
        co_await std::move(pausing);
        co_return true;
    }
    // The children lie one level below the job. A job named "a/b" has depth 2 and its children 3,
    // which is too deep for a limit of 2. An empty folder at the limit passes, as it adds no
    // level.
    if (!listed.children.empty() && FolderChildren::depthOf(job.name()) + 1 > tuning_.expansionMaxDepth) {
        Log::e(QStringLiteral("任务Exception:") + job.toString() + QStringLiteral("，") + toString(TaskError::folderTooLarge));
        auto pausing = tasks.errorJob(job.id(), TaskError::folderTooLarge);
        co_await std::move(pausing);
        co_return true;
    }
    // Also reached with no children, for an empty folder. If the write fails, the pass only logs
    // it and sets no error on the job.
    auto appending = tasks.appendTask(job, std::move(listed.children));
    const DbResult<void> appended = co_await std::move(appending);
    if (!appended.ok()) {
        Log::e(QStringLiteral("任务Exception:") + job.toString() + QStringLiteral("，") + appended.error().toString());
    }
    co_return true;
}
