#pragma once

#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/download/service/upload_manager.h"
#include "nas_sdk/transfer/job_enumerations.h"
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
    // Called once the start-up reset has been written (never from the constructor: the reset
    // waits for the database first); the service subscribes to its rows here.
    virtual void onReady() { }
    // Called on every emission of the current user row, after the reset that a sign-out asks for.
    virtual void onUserChanged(bool /*signedIn*/) { }

private:
    QCoro::Task<> initialize();
    QCoro::Task<> resetRunning();
    QCoro::Task<> onUserRow(bool signedIn);

    Reset reset_;
    std::unique_ptr<UploadManager> uploadManager_;
    WatchSubscription userWatch_;
    std::optional<bool> signedIn_;
    bool initialized_ = false;
    // The resets still running; the service waits for them before its worker ends.
    ActivityCounter activity_;
    LifeGuard guard_;
};

