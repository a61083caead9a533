#pragma once

#include "nas_sdk/download/service/backup/backup_gate.h"
#include "nas_sdk/download/service/backup/task_check_executor.h"
#include "nas_sdk/download/service/backup/upload_executor.h"
#include "nas_sdk/download/service/upload_manager.h"
#include "nas_sdk/photo_library/photo_library.h"
#include "nas_sdk/util/activity_counter.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

// The photo backup's work on the worker it is made on: its own upload session, the check and
// upload passes, and the session's messages written into the backup rows. Start-up returns rows
// left taken up to waiting and lifts the pauses of a full device disk before the passes start.
class BackupRunner {
public:
    // How long the end waits for writes still running.
    static constexpr std::chrono::milliseconds drainLimit {3000};

    explicit BackupRunner(std::shared_ptr<PhotoLibrary> library, UploadStreamSettings settings = {});
    BackupRunner(const BackupRunner&) = delete;
    BackupRunner& operator=(const BackupRunner&) = delete;
    ~BackupRunner();

    UploadManager& uploadManager() { return *uploadManager_; }
    const BackupGate& gate() const { return gate_; }
    BackupGate& gate() { return gate_; }
    // The passes exist once start-up has written its resets.
    bool isStarted() const { return checkTaskExecutor_ != nullptr; }
    TaskCheckExecutor* checkTaskExecutor() const { return checkTaskExecutor_.get(); }
    UploadExecutor* uploadExecutor() const { return uploadExecutor_.get(); }

    // The files of an asset as the upload reads them.
    static std::optional<PhotoAssetFiles> filesOf(const PhotoLibrary& library, const QString& assetId);

private:
    QCoro::Task<> start();
    void onMessage(const UploadStreamMessage& message);
    QCoro::Task<> record(UploadStreamMessage message);
    // After the device confirmed uploads: pauses for a full disk no longer hold.
    QCoro::Task<> clearDiskFullPauses();

    std::shared_ptr<PhotoLibrary> library_;
    BackupGate gate_;
    std::unique_ptr<UploadManager> uploadManager_;
    std::unique_ptr<TaskCheckExecutor> checkTaskExecutor_;
    std::unique_ptr<UploadExecutor> uploadExecutor_;
    ActivityCounter activity_;
    LifeGuard guard_;
};
