#pragma once

#include "nas_sdk/download/service/backup/backup_runner.h"
#include "nas_sdk/worker/worker_isolate.h"

#include <memory>

// The photo backup service on its worker "BackupServiceIsolate": the backup's upload session
// and passes (BackupRunner) over the process's photo library.
class BackupServiceIsolate final : public WorkerIsolate {
public:
    explicit BackupServiceIsolate(const WorkerSendPort& workerSendPort);
    ~BackupServiceIsolate() override;

    BackupRunner& runner() { return *runner_; }

private:
    std::unique_ptr<BackupRunner> runner_;
};
