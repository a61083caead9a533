#include "nas_sdk/download/download/download_service_isolate.h"

#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/download/activity_drain.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/completer.h"

#include <utility>

namespace {

// How many slots' worth of jobs a check pass reads at once.
constexpr std::size_t runSlots = 8;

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
    // Queued jobs were the previous user's (or were read before the sign-in changed).
    ++userChanges_;
    queue_.clear();
    checkTaskExecutor_->run();
}

QCoro::Task<std::optional<bool>> DownloadServiceIsolate::checkPass()
{
    const ActivityCounter::Ticket inFlight = activity_.enter();
    if (stopping_) {
        co_return true;
    }
    startQueued();
    // A run is read while the queue is shorter than the slots, so a slot never waits for one
    // while jobs remain.
    const auto queueFloor = static_cast<std::size_t>(tuning_.maxDownloads);
    if (queue_.size() >= queueFloor) {
        co_return true;
    }
    const LifeGuard::Ticket alive = guard_.ticket();
    const quint64 noticesBefore = pauseNotices_;
    const quint64 userBefore = userChanges_;
    // Runs of several slots' worth: each read (a transaction and two selects) is shared by many
    // files.
    const auto wanted = static_cast<qint64>(runSlots * queueFloor - queue_.size());
    // Jobs left running without a download here first, then waiting ones.
    auto reading = database().dao<TaskDao>().findJobRun(
        JobAction::download, true, {TaskletStatus::running, TaskletStatus::waiting}, busyIds(), wanted);
    const auto found = co_await std::move(reading);
    if (!alive || !found.ok() || stopping_ || userChanges_ != userBefore) {
        co_return true;
    }
    // Only this pass adds to the queue and two runs of it never overlap, so what it read is
    // held nowhere else here.
    for (const JobDetail& job : found.value()) {
        queue_.push_back(job);
    }
    startQueued();
    if (pauseNotices_ != noticesBefore) {
        // A pause may have been written after the run was read and before it was queued,
        // where the pause pass looks: that pass runs again and sees it now.
        pauseExecutor_->run();
    }
    co_return true;
}

std::vector<qint64> DownloadServiceIsolate::busyIds() const
{
    std::vector<qint64> busy(completing_.begin(), completing_.end());
    for (const auto& [id, task] : tasks_) {
        busy.push_back(id);
    }
    for (const JobDetail& job : queue_) {
        busy.push_back(job.id());
    }
    return busy;
}

void DownloadServiceIsolate::startQueued()
{
    while (!stopping_ && canStartNewTask() && !queue_.empty()) {
        const JobDetail job = std::move(queue_.front());
        queue_.pop_front();
        startTask(job);
    }
}

void DownloadServiceIsolate::startTask(const JobDetail& job, std::optional<qint64> finished)
{
    auto task = std::make_shared<DownloadTask>(job);
    auto claim = std::make_shared<Completer<bool>>();
    task->setClaim(claim->future());
    tasks_.emplace(task->id(), task);
    // The claim and the request go out together; the task waits for the claim only before it
    // moves the file into place or writes an end, and its completion comes after the claim.
    claimTask(task, std::move(claim), finished);
    runTask(task);
}

QCoro::Task<> DownloadServiceIsolate::claimTask(
    std::shared_ptr<DownloadTask> task, std::shared_ptr<Completer<bool>> claim, std::optional<qint64> finished)
{
    const ActivityCounter::Ticket inFlight = activity_.enter();
    const LifeGuard::Ticket alive = guard_.ticket();
    TaskDao& dao = database().dao<TaskDao>();
    // The write stops nothing, so it need not wake the pause watch.
    const WatchSubscription* own = watches_.empty() ? nullptr : &watches_.front();
    std::optional<DatabaseError> failure;
    bool mine = false;
    if (finished) {
        completing_.insert(*finished);
        auto writing = dao.completeAndClaimJob(*finished, task->id(), own);
        const auto written = co_await std::move(writing);
        if (written.ok()) {
            mine = written.value().claimed;
        } else {
            failure = written.error();
        }
        if (alive) {
            completionWritten(*finished, failure);
        }
    } else {
        auto claiming = dao.claimJob(task->id(), own);
        const auto claimed = co_await std::move(claiming);
        if (claimed.ok()) {
            mine = claimed.value() == 1;
        } else {
            failure = claimed.error();
        }
    }
    if (!mine) {
        // Paused, cancelled or gone since the run was read: the download stops.
        task->cancel();
        if (alive && failure) {
            Log::e(serviceName() + QStringLiteral(": job %1 was not taken up: ").arg(task->id()) + failure->toString());
        }
    }
    claim->complete(mine);
    if (alive && finished) {
        checkTaskExecutor_->run();
    }
}

QCoro::Task<> DownloadServiceIsolate::runTask(std::shared_ptr<DownloadTask> task)
{
    const ActivityCounter::Ticket inFlight = activity_.enter();
    const LifeGuard::Ticket alive = guard_.ticket();
    const qint64 id = task->id();
    auto running = task->run();
    const bool completed = co_await std::move(running);
    if (!alive) {
        co_return;
    }
    const auto entry = tasks_.find(id);
    if (entry != tasks_.end() && entry->second == task) {
        tasks_.erase(entry);
    }
    if (completed) {
        // The file is in place: its job is written complete, even while the service ends;
        // with the take of the slot's next job when there is one.
        if (!stopping_ && canStartNewTask() && !queue_.empty()) {
            const JobDetail next = std::move(queue_.front());
            queue_.pop_front();
            startTask(next, id);
        } else {
            writeCompletion(id);
        }
    }
    startQueued();
    checkTaskExecutor_->run();
}

QCoro::Task<> DownloadServiceIsolate::writeCompletion(qint64 id)
{
    const ActivityCounter::Ticket inFlight = activity_.enter();
    const LifeGuard::Ticket alive = guard_.ticket();
    completing_.insert(id);
    auto writing = database().dao<TaskDao>().completeJob(id);
    const auto written = co_await std::move(writing);
    if (!alive) {
        co_return;
    }
    completionWritten(id, written.ok() ? std::nullopt : std::optional<DatabaseError>(written.error()));
    checkTaskExecutor_->run();
}

void DownloadServiceIsolate::completionWritten(qint64 id, const std::optional<DatabaseError>& failure)
{
    completing_.erase(id);
    if (failure) {
        Log::e(serviceName() + QStringLiteral(": the completion of job %1 was not written: ").arg(id) + failure->toString());
    }
}

QCoro::Task<> DownloadServiceIsolate::pausePass()
{
    const ActivityCounter::Ticket inFlight = activity_.enter();
    if (stopping_) {
        co_return;
    }
    const LifeGuard::Ticket alive = guard_.ticket();
    std::vector<qint64> held;
    std::set<qint64> queued;
    for (const auto& [id, task] : tasks_) {
        held.push_back(id);
    }
    for (const JobDetail& job : queue_) {
        held.push_back(job.id());
        queued.insert(job.id());
    }
    auto reading = database().dao<TaskDao>().getJobsById(std::move(held));
    const auto jobs = co_await std::move(reading);
    if (!alive || !jobs.ok()) {
        co_return;
    }
    std::set<qint64> existing;
    std::set<qint64> stopped;
    for (const JobDetail& job : jobs.value()) {
        existing.insert(job.id());
        if (taskletStatusCode(job.rStatus()) >= taskletStatusCode(TaskletStatus::pause)) {
            stopped.insert(job.id());
        }
    }
    // Looked up again: a queued job may have started meanwhile.
    for (const qint64 id : stopped) {
        if (const auto entry = tasks_.find(id); entry != tasks_.end()) {
            entry->second->cancel();
        }
    }
    // A queued job that is gone is dropped as well; a download under way whose job is gone
    // runs on, its completion then writes nothing.
    std::erase_if(queue_, [&](const JobDetail& job) {
        return stopped.contains(job.id()) || (queued.contains(job.id()) && !existing.contains(job.id()));
    });
}
