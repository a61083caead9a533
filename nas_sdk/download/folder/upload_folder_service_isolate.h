#pragma once

#include "nas_sdk/database/job_detail.h"
#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/download/service/transfer_service_isolate.h"
#include "nas_sdk/download/transfer_tuning.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/activity_counter.h"
#include "nas_sdk/util/life_guard.h"
#include "nas_sdk/executor/executor.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <vector>

// The folder-upload service on its worker "UploadFolderServiceIsolate": expands the signed-in
// user's waiting upload folder jobs, up to 100 per change of the rows, into child jobs of the
// folder's direct entries. A job of a list is expanded only while it is still waiting, so a
// list read before an earlier expansion never expands a folder twice. When the watch fails it
// is made again after a pause.
class UploadFolderServiceIsolate final : public TransferServiceIsolate {
public:
    explicit UploadFolderServiceIsolate(const WorkerSendPort& port);
    ~UploadFolderServiceIsolate() override;

private:
    void subscribe();
    QCoro::Task<> expandPass();
    QCoro::Task<> loadTasks(JobDetail job);

    TransferTuning tuning_;
    std::optional<WatchSubscription> watch_;
    std::vector<JobDetail> latest_;
    std::unique_ptr<Executor> executor_;
    std::unique_ptr<ClockTimer> retryTimer_;
    ActivityCounter activity_;
    bool stopping_ = false;
    LifeGuard guard_;
};
