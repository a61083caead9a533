#pragma once

#include "nas_sdk/download/service/transfer_services.h"

#include <QCoro/QCoroTask>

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

    DownloadManager() = default;
    DownloadManager(const DownloadManager&) = delete;
    DownloadManager& operator=(const DownloadManager&) = delete;

    DownloadService downloadService;
    UploadService uploadService;
    BackupService backupService;
    UploadFolderService uploadFolderService;
    DownloadFolderService downloadFolderService;
};
