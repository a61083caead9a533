/*
 * Turns waiting upload folder jobs into child jobs, driven by a database watch. Each list the
 * watch delivers replaces latest_ and runs the executor, whose pass takes the list, reads its jobs
 * again and loads the folder entries of those still waiting. A failed watch starts a timer that
 * subscribes anew. The pass is a coroutine that may be suspended when the worker ends, so the
 * destructor stops the sources of new work first and then waits a bounded time.
 */
#include "nas_sdk/download/folder/upload_folder_service_isolate.h"

#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/download/activity_drain.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/download/folder/folder_children.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/worker_context.h"

#include <utility>

namespace {

constexpr qint64 foldersPerList = 100;

} // namespace

UploadFolderServiceIsolate::UploadFolderServiceIsolate(const WorkerSendPort& port)
    : TransferServiceIsolate(port, Reset::none, false)
    , tuning_(TransferTuning::current())
{
    executor_ = std::make_unique<Executor>(Executor::VoidJob([this] { return expandPass(); }));
    retryTimer_ = WorkerContext::current().clock().createTimer();
    retryTimer_->setCallback([this] { subscribe(); });
    // Comes last, because the watch's callback uses both the executor and the timer.
    subscribe();
}

UploadFolderServiceIsolate::~UploadFolderServiceIsolate()
{
    // Set before the drain, so that a pass starting during it returns at once.
    stopping_ = true;
    watch_.reset();
    retryTimer_->stop();
    if (!drainActivity(activity_, drainLimit)) {
        Log::i(QStringLiteral("UploadFolderServiceIsolate: an expansion still running at the end of its worker"));
    }
}

void UploadFolderServiceIsolate::subscribe()
{
    watch_.reset();
    const JobQuery query {.actions = {JobAction::upload}, .isFile = false, .statuses = {TaskletStatus::waiting},
        .limit = foldersPerList};
    watch_ = database().dao<TaskDao>().watchJob(query, [this](const DbResult<std::vector<JobDetail>>& jobs) {
        if (!jobs.ok()) {
            Log::e(QStringLiteral("folder upload watch failed: ") + jobs.error().toString());
            // A timer already running is left alone, so repeated errors do not push the retry
            // back.
            if (!retryTimer_->isActive()) {
                retryTimer_->start(tuning_.folderRetry, false);
            }
            return;
        }
        latest_ = jobs.value();
        executor_->run();
    });
}

QCoro::Task<> UploadFolderServiceIsolate::expandPass()
{
    if (stopping_) {
        co_return;
    }
    const ActivityCounter::Ticket inFlight = activity_.enter();
    const LifeGuard::Ticket alive = guard_.ticket();
    // Takes the list out of the member: one delivered while this pass is suspended fills latest_
    // without disturbing the loop.
    const std::vector<JobDetail> jobs = std::exchange(latest_, {});
    for (const JobDetail& listed : jobs) {
        // The list may be older than an expansion of this pass or the one before.
        auto reading = database().dao<TaskDao>().getJobById(listed.id());
        const auto current = co_await std::move(reading);
        if (!alive) {
            co_return;
        }
        // A failed read, a vanished row or a job not waiting in both statuses skips this job only;
        // the loop goes on.
        if (!current.ok() || !current.value() || current.value()->isFile()
            || current.value()->job.iStatus != TaskletStatus::waiting || current.value()->job.rStatus != TaskletStatus::waiting) {
            continue;
        }
        auto loading = loadTasks(*current.value());
        co_await std::move(loading);
        if (!alive) {
            co_return;
        }
    }
}

// The job is taken by value, so it stays valid in the coroutine's frame across the waits.
QCoro::Task<> UploadFolderServiceIsolate::loadTasks(JobDetail job)
{
    TaskDao& tasks = database().dao<TaskDao>();
    auto children = FolderChildren::ofLocalFolder(job.src(), job.name());
    if (const TaskError* error = std::get_if<TaskError>(&children)) {
        Log::e(QStringLiteral("loadTasks ") + job.src() + QStringLiteral(": ") + toString(*error));
        // An unreadable folder puts its error on the job itself, and no children are appended.
        auto pausing = tasks.errorJob(job.id(), *error);
        co_await std::move(pausing);
        co_return;
    }
    auto appending = tasks.appendTask(job, std::move(std::get<std::vector<JobCompanion>>(children)));
    const DbResult<void> appended = co_await std::move(appending);
    if (!appended.ok()) {
        Log::e(QStringLiteral("loadTasks ") + job.src() + QStringLiteral(": ") + appended.error().toString());
    }
}
