#pragma once

#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/download/download/download_task.h"
#include "nas_sdk/download/service/transfer_service_isolate.h"
#include "nas_sdk/download/transfer_tuning.h"
#include "nas_sdk/util/activity_counter.h"
#include "nas_sdk/util/life_guard.h"
#include "nas_sdk/executor/executor.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <vector>

// The download service on its worker "DownloadServiceIsolate": downloads the signed-in user's
// waiting download file jobs, up to three at once, each into a partial file of its own that is
// continued after an interruption. The check pass starts one download per run (a job left
// running without a download here first); the pause pass stops the downloads whose job was
// paused or cancelled. A download that completes writes its completion together with the
// take of the next job for its slot.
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
    // Runs the taken job in a slot of its own; `noticesBefore` is pauseNotices_ from before the
    // job was read.
    void startTask(const JobDetail& job, quint64 noticesBefore);
    std::vector<qint64> busyIds() const;

    TransferTuning tuning_;
    std::map<qint64, std::shared_ptr<DownloadTask>> tasks_;
    std::unique_ptr<Executor> checkTaskExecutor_;
    std::unique_ptr<Executor> pauseExecutor_;
    std::vector<WatchSubscription> watches_;
    ActivityCounter activity_;
    // Counts the pause watch's emissions: a check pass that saw one while it read its job runs
    // the pause pass again once the job is in tasks_, so a pause written in that gap is not lost.
    quint64 pauseNotices_ = 0;
    // Completions with the take of a waiting job under way. The check pass, which also takes
    // jobs left running, waits for them: it could take one that such a take has just set
    // running, before the download is in tasks_.
    int completionTakes_ = 0;
    bool stopping_ = false;
    LifeGuard guard_;
};
