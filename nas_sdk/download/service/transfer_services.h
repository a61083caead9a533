#pragma once

#include "nas_sdk/worker/service_client.h"

#include <QFuture>

// The clients of the five transfer services, as the program's start-up holds them. Each one's
// initialize() starts its service on a worker of its own (on the UI worker), or joins it.
class DownloadService final : public ServiceClient<> {
public:
    DownloadService() : ServiceClient(QStringLiteral("DownloadServiceIsolate")) { }
    QFuture<void> initialize();
};
class UploadService final : public ServiceClient<> {
public:
    UploadService() : ServiceClient(QStringLiteral("UploadServiceIsolate")) { }
    QFuture<void> initialize();
};
class BackupService final : public ServiceClient<> {
public:
    BackupService() : ServiceClient(QStringLiteral("BackupServiceIsolate")) { }
    QFuture<void> initialize();
};
class UploadFolderService final : public ServiceClient<> {
public:
    UploadFolderService() : ServiceClient(QStringLiteral("UploadFolderServiceIsolate")) { }
    QFuture<void> initialize();
};
class DownloadFolderService final : public ServiceClient<> {
public:
    DownloadFolderService() : ServiceClient(QStringLiteral("DownloadFolderServiceIsolate")) { }
    QFuture<void> initialize();
};
