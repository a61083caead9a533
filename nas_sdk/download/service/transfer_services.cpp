/*
 * Pairs each of the five transfer service clients with the worker class it starts: initialize()
 * hands ServiceClient an entry that builds that class from the worker's port. The clients' header
 * names no service class, so code that includes it does not depend on them.
 */
#include "nas_sdk/download/service/transfer_services.h"

#include "nas_sdk/download/service/backup/backup_service_isolate.h"
#include "nas_sdk/download/download/download_service_isolate.h"
#include "nas_sdk/download/folder/download_folder_service_isolate.h"
#include "nas_sdk/download/folder/upload_folder_service_isolate.h"
#include "nas_sdk/download/service/transfer_service_isolate.h"
#include "nas_sdk/download/upload/upload_service_isolate.h"

#include <memory>

namespace {

// `Isolate` must derive from WorkerIsolate and be constructible from the port alone. The object is
// built when the entry is called, not when initialize() is.
template <class Isolate>
Worker::Entry entryOf()
{
    return [](const WorkerSendPort& port) -> std::unique_ptr<WorkerIsolate> { return std::make_unique<Isolate>(port); };
}

} // namespace

QFuture<void> DownloadService::initialize() { return initIsolate(entryOf<DownloadServiceIsolate>()); }
QFuture<void> UploadService::initialize() { return initIsolate(entryOf<UploadServiceIsolate>()); }
QFuture<void> BackupService::initialize() { return initIsolate(entryOf<BackupServiceIsolate>()); }
QFuture<void> UploadFolderService::initialize() { return initIsolate(entryOf<UploadFolderServiceIsolate>()); }
QFuture<void> DownloadFolderService::initialize() { return initIsolate(entryOf<DownloadFolderServiceIsolate>()); }
