#pragma once

#include "nas_sdk/database/job_enumerations.h"
#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/download/service/upload_manager.h"
#include "nas_sdk/util/activity_counter.h"
#include "nas_sdk/util/life_guard.h"
#include "nas_sdk/worker/worker_isolate.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// What every transfer service does on its worker before its own work: repair the rows an
// earlier run left taken up, and do it again whenever nobody is signed in any more. The work
// itself (the check, upload, pause and expansion passes) is each service's own and builds on
// this shape.
class TransferServiceIsolate : public WorkerIsolate {
public:
    enum class Reset {
        none,       // nothing to repair (the folder expansion services)
        uploadJobs, // upload jobs taken up go back to waiting
        downloadJobs,
        backupRows, // backup rows below pause go back to waiting
    };

    // `withUploadManager`: the service keeps an upload connection of its own.
    TransferServiceIsolate(const WorkerSendPort& workerSendPort, Reset reset, bool withUploadManager);
    ~TransferServiceIsolate() override;

    // How long the end of the worker waits for a reset still running.
    static constexpr std::chrono::milliseconds drainLimit {3000};

    // The upload connection of the upload and photo backup services; null for the others.
    UploadManager* uploadManager() const { return uploadManager_.get(); }
    // Completes when the start-up reset has been written (or failed, which is logged).
    bool isInitialized() const { return initialized_; }

protected:
    // The service's reaction to a stream message; the base logs it.
    virtual void onUploadMessage(const UploadStreamMessage& message);

private:
    QCoro::Task<> initialize();
    QCoro::Task<> resetRunning();
    void onUserRow(bool signedIn);

    Reset reset_;
    std::unique_ptr<UploadManager> uploadManager_;
    WatchSubscription userWatch_;
    std::optional<bool> signedIn_;
    bool initialized_ = false;
    // The resets still running; the service waits for them before its worker ends.
    ActivityCounter activity_;
    LifeGuard guard_;
};

// The services, each on its own worker under its name (photo backup: backup/).
class DownloadServiceIsolate final : public TransferServiceIsolate {
public:
    explicit DownloadServiceIsolate(const WorkerSendPort& port)
        : TransferServiceIsolate(port, Reset::downloadJobs, false)
    {
    }
};
class UploadServiceIsolate final : public TransferServiceIsolate {
public:
    explicit UploadServiceIsolate(const WorkerSendPort& port)
        : TransferServiceIsolate(port, Reset::uploadJobs, true)
    {
    }
};
class UploadFolderServiceIsolate final : public TransferServiceIsolate {
public:
    explicit UploadFolderServiceIsolate(const WorkerSendPort& port)
        : TransferServiceIsolate(port, Reset::none, false)
    {
    }
};
class DownloadFolderServiceIsolate final : public TransferServiceIsolate {
public:
    explicit DownloadFolderServiceIsolate(const WorkerSendPort& port)
        : TransferServiceIsolate(port, Reset::none, false)
    {
    }
};
