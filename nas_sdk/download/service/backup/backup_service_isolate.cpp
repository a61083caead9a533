/*
 * Ties the photo backup to its worker: making the isolate starts the runner over the current
 * library.
 */
#include "nas_sdk/download/service/backup/backup_service_isolate.h"

BackupServiceIsolate::BackupServiceIsolate(const WorkerSendPort& workerSendPort)
    : WorkerIsolate(workerSendPort)
    , runner_(std::make_unique<BackupRunner>(PhotoLibrary::current()))
{
}

BackupServiceIsolate::~BackupServiceIsolate() = default;
