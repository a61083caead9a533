#include "nas_sdk/download/download/download_service_isolate.h"

#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/download/activity_drain.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/log/log.h"

#include <utility>

namespace {

JobQuery downloadFiles(std::vector<TaskletStatus> statuses)
{
    return JobQuery {.actions = {JobAction::download}, .isFile = true, .statuses = std::move(statuses)};
}

} // namespace

DownloadServiceIsolate::DownloadServiceIsolate(const WorkerSendPort& port)
    : TransferServiceIsolate(port, Reset::downloadJobs, false)
    , tuning_(TransferTuning::current())
{
    checkTaskExecutor_ = std::make_unique<Executor>([this] { return checkPass(); });
    pauseExecutor_ = std::make_unique<Executor>(Executor::VoidJob([this] { return pausePass(); }));
}

DownloadServiceIsolate::~DownloadServiceIsolate()
{
    stopping_ = true;
    watches_.clear();
    for (const auto& [id, task] : tasks_) {
        task->cancel();
    }
    if (!drainActivity(activity_, drainLimit)) {
        Log::i(serviceName() + QStringLiteral(": a download still running at the end of its worker"));
    }
}

void DownloadServiceIsolate::onReady()
{
    // Both passes follow the same commits (the download jobs, the tasks, the user): one watch
    // wakes both, so that each commit costs one read, not two. It reads whether any download
    // file is paused or cancelled.
    TaskDao& tasks = database().dao<TaskDao>();
    watches_.push_back(tasks.watchJob(downloadFiles({TaskletStatus::pause, TaskletStatus::cancel}),
        [this](const DbResult<std::vector<JobDetail>>& stopped) {
            // With no paused or cancelled download file at all, no running download needs
            // stopping: the pass (a read per running download) is left out.
            if (!stopped.ok() || !stopped.value().empty()) {
                ++pauseNotices_;
                pauseExecutor_->run();
            }
            checkTaskExecutor_->run();
        }));
}

void DownloadServiceIsolate::onUserChanged(bool)
{
    checkTaskExecutor_->run();
}

QCoro::Task<std::optional<bool>> DownloadServiceIsolate::checkPass()
{
    const ActivityCounter::Ticket inFlight = activity_.enter();
    if (stopping_ || !canStartNewTask() || completionTakes_ > 0) {
        // With a completion's take under way, the pass runs again when that ends.
        co_return true;
    }
    const LifeGuard::Ticket alive = guard_.ticket();
    TaskDao& tasks = database().dao<TaskDao>();
    const quint64 noticesBefore = pauseNotices_;
    // A job left running without a download here first, else a waiting one; set running in the
    // same transaction.
    auto taking = tasks.takeJob(JobAction::download, true, {TaskletStatus::running, TaskletStatus::waiting}, busyIds());
    const auto found = co_await std::move(taking);
    if (!alive || !found.ok()) {
        co_return true;
    }
    if (!found.value() || tasks_.contains(found.value()->id()) || !canStartNewTask()) {
        co_return true;
    }
    startTask(*found.value(), noticesBefore);
    // The next download, if a slot is free, on the next turn.
    co_return !canStartNewTask();
}

std::vector<qint64> DownloadServiceIsolate::busyIds() const
{
    std::vector<qint64> busy;
    for (const auto& [id, task] : tasks_) {
        busy.push_back(id);
    }
    return busy;
}

void DownloadServiceIsolate::startTask(const JobDetail& job, quint64 noticesBefore)
{
    auto task = std::make_shared<DownloadTask>(job);
    tasks_.emplace(task->id(), task);
    runTask(task);
    if (pauseNotices_ != noticesBefore) {
        // A pause may have been written after the job was read and before it was in tasks_,
        // where the pause pass looks: that pass runs again and sees it now.
        pauseExecutor_->run();
    }
}

QCoro::Task<> DownloadServiceIsolate::runTask(std::shared_ptr<DownloadTask> task)
{
    const ActivityCounter::Ticket inFlight = activity_.enter();
    const LifeGuard::Ticket alive = guard_.ticket();
    const qint64 id = task->id();
    auto running = task->run();
    const bool completed = co_await std::move(running);
    if (!alive || stopping_) {
        if (completed) {
            // The file is in place: its job is written complete even while the service ends.
            auto completing = database().dao<TaskDao>().completeJob(id);
            co_await std::move(completing);
        }
        co_return;
    }
    std::optional<JobDetail> next;
    const quint64 noticesBefore = pauseNotices_;
    if (completed) {
        // The task keeps its slot until the write is back, so no check pass fills it meanwhile.
        // Only a waiting job is taken here, so two such takes never meet on one job.
        std::vector<qint64> others = busyIds();
        std::erase(others, id);
        ++completionTakes_;
        // This commit only completes a job and sets the next running: it stops nothing, and
        // the check pass runs below anyway, so it need not wake the pause watch.
        auto writing = database().dao<TaskDao>().completeAndTakeJob(id, JobAction::download, true,
            {TaskletStatus::waiting}, std::move(others), watches_.empty() ? nullptr : &watches_.front());
        const auto written = co_await std::move(writing);
        if (!alive) {
            co_return;
        }
        --completionTakes_;
        if (written.ok()) {
            next = written.value().next;
        } else {
            Log::e(serviceName() + QStringLiteral(": the completion of job %1 was not written: ").arg(id)
                + written.error().toString());
        }
    }
    const auto entry = tasks_.find(id);
    if (entry != tasks_.end() && entry->second == task) {
        tasks_.erase(entry);
    }
    if (next && !stopping_ && !tasks_.contains(next->id()) && canStartNewTask()) {
        startTask(*next, noticesBefore);
    }
    checkTaskExecutor_->run();
}

QCoro::Task<> DownloadServiceIsolate::pausePass()
{
    const ActivityCounter::Ticket inFlight = activity_.enter();
    if (stopping_) {
        co_return;
    }
    const LifeGuard::Ticket alive = guard_.ticket();
    const std::map<qint64, std::shared_ptr<DownloadTask>> running = tasks_;
    for (const auto& [id, task] : running) {
        auto reading = database().dao<TaskDao>().getJobById(id);
        const auto job = co_await std::move(reading);
        if (!alive) {
            co_return;
        }
        if (!job.ok() || !job.value()) {
            continue;
        }
        if (taskletStatusCode(job.value()->rStatus()) < taskletStatusCode(TaskletStatus::pause)) {
            continue;
        }
        task->cancel();
    }
}
