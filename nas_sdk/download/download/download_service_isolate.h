#pragma once

#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/download/download/download_task.h"
#include "nas_sdk/download/service/transfer_service_isolate.h"
#include "nas_sdk/download/transfer_tuning.h"
#include "nas_sdk/util/activity_counter.h"
#include "nas_sdk/util/completer.h"
#include "nas_sdk/util/life_guard.h"
#include "nas_sdk/executor/executor.h"

#include <QCoro/QCoroTask>

#include <deque>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <vector>

// The download service on its worker "DownloadServiceIsolate": downloads the signed-in user's
// waiting download file jobs, up to three at once, each into a partial file of its own that is
// continued after an interruption. The check pass reads a short run of jobs at once (those left
// running without a download here first) into a queue that the slots take from, so a slot
// whose download ends starts the next one without a round trip to the database: the next job
// is taken up (set running) while its request goes out, and the finished one is written
// complete without the slot waiting for it. The pause pass stops the downloads whose job was
// paused or cancelled and drops such jobs from the queue.
class DownloadServiceIsolate final : public TransferServiceIsolate {
public:
    explicit DownloadServiceIsolate(const WorkerSendPort& port);
    ~DownloadServiceIsolate() override;

    bool canStartNewTask() const { return static_cast<int>(tasks_.size()) < tuning_.maxDownloads; }

protected:
    void onReady() override;
    void onUserChanged(bool signedIn) override;

private:
    QCoro::Task<std::optional<bool>> checkPass();
    QCoro::Task<> pausePass();
    QCoro::Task<> runTask(std::shared_ptr<DownloadTask> task);
    // Writes the job complete; until that is back its id counts as busy, since the row still
    // reads running.
    QCoro::Task<> writeCompletion(qint64 id);
    // The completion of `id` is back: no longer busy; a failure is logged.
    void completionWritten(qint64 id, const std::optional<DatabaseError>& failure);
    // Starts queued jobs while a slot is free.
    void startQueued();
    // Runs the job in a slot of its own and takes it up (TaskDao::claimJob) meanwhile; the
    // completion of `finished`, the slot's previous job, goes with that write.
    void startTask(const JobDetail& job, std::optional<qint64> finished = std::nullopt);
    QCoro::Task<> claimTask(
        std::shared_ptr<DownloadTask> task, std::shared_ptr<Completer<bool>> claim, std::optional<qint64> finished);
    // The jobs this service holds: downloading, queued, or completed with the write on its way.
    std::vector<qint64> busyIds() const;

    TransferTuning tuning_;
    std::map<qint64, std::shared_ptr<DownloadTask>> tasks_;
    // Jobs read by the check pass, not started yet, in the order they are to run.
    std::deque<JobDetail> queue_;
    std::set<qint64> completing_;
    std::unique_ptr<Executor> checkTaskExecutor_;
    std::unique_ptr<Executor> pauseExecutor_;
    std::vector<WatchSubscription> watches_;
    ActivityCounter activity_;
    // Counts the pause watch's emissions: a check pass that saw one while it read its run runs
    // the pause pass again once the run is queued, so a pause written in that gap is not lost.
    quint64 pauseNotices_ = 0;
    // Counts the user changes: a run read before one is dropped.
    quint64 userChanges_ = 0;
    bool stopping_ = false;
    LifeGuard guard_;
};
