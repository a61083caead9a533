#pragma once

#include "nas_sdk/database/job_detail.h"
#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/download/service/transfer_service_isolate.h"
#include "nas_sdk/download/transfer_tuning.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/transfer/task_error.h"
#include "nas_sdk/util/activity_counter.h"
#include "nas_sdk/util/life_guard.h"
#include "nas_sdk/executor/executor.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

// The folder-download service on its worker "DownloadFolderServiceIsolate": expands one waiting
// download folder job of the signed-in user per pass into child jobs, reading the device folder
// in pages of 100 entries. The writes of an expansion make its watch emit for the next folder.
class DownloadFolderServiceIsolate final : public TransferServiceIsolate {
public:
    explicit DownloadFolderServiceIsolate(const WorkerSendPort& port);
    ~DownloadFolderServiceIsolate() override;

    // The row error of a failed listing answer (`msg` the device's code, `signedIn` whether
    // anyone is signed in); needLogin means the job stays waiting.
    static TaskError responseCheck(const QString& msg, bool signedIn);

private:
    QCoro::Task<std::optional<bool>> checkPass();

    TransferTuning tuning_;
    WatchSubscription watch_;
    std::unique_ptr<Executor> checkExecutor_;
    ActivityCounter activity_;
    bool stopping_ = false;
    LifeGuard guard_;
};
