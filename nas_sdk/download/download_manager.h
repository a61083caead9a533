#pragma once

#include "nas_sdk/download/service/backup/photo_manager_reload_executor.h"
#include "nas_sdk/download/service/transfer_services.h"

#include <QCoro/QCoroTask>

#include <memory>

// The owner of the five transfer services. The UI worker keeps one for the whole run; its
// services' workers live as long as it does.
class DownloadManager {
public:
    // The start-up's entry point: starts, in this order, the download, upload, photo backup,
    // folder upload and folder download services, each on its own worker, and completes when
    // all of them have answered. A second call joins the first starts. A service that cannot
    // start is logged and the others still start. UI worker only.
    static QCoro::Task<> ensureInitialized();
    // The UI worker's manager, made on first use.
    static DownloadManager& instance();

    // Also starts the photo library's scan into backup rows, on this (the UI) worker.
    DownloadManager();
    DownloadManager(const DownloadManager&) = delete;
    DownloadManager& operator=(const DownloadManager&) = delete;

    DownloadService downloadService;
    UploadService uploadService;
    BackupService backupService;
    UploadFolderService uploadFolderService;
    DownloadFolderService downloadFolderService;

private:
    std::unique_ptr<PhotoManagerReloadExecutor> photoReload_;
};
