/*
 * Brings up the transfer services one after another: each initialize() is called only when the
 * service before it has answered. A start-up failure caught on the way is logged, and the sequence
 * goes on with the next service.
 */
#include "nas_sdk/download/download_manager.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/executor/error_text.h"

#include <QCoro/QCoroFuture>

#include <memory>

namespace {

// Holds a reference to the service across the wait, so the service must outlive the task; the
// manager's members do.
QCoro::Task<> startOne(Worker& service, QFuture<void> starting)
{
    const QString name = service.name();
    co_await starting;
    try {
        // The future is finished by now, so this does not block; it rethrows an exception stored
        // in the future, which the catch turns into a log line.
        starting.waitForFinished();
    } catch (...) {
        Log::e(QStringLiteral("transfer service %1 did not start: %2").arg(name, errorText(std::current_exception())));
    }
}

} // namespace

DownloadManager::DownloadManager()
    : photoReload_(std::make_unique<PhotoManagerReloadExecutor>())
{
}

DownloadManager& DownloadManager::instance()
{
    return WorkerContext::current().local<DownloadManager>();
}

QCoro::Task<> DownloadManager::ensureInitialized()
{
    // The manager lives in the UI worker's context, longer than this start-up.
    DownloadManager& manager = instance();
    {
        auto step = startOne(manager.downloadService, manager.downloadService.initialize());
        co_await std::move(step);
    }
    {
        auto step = startOne(manager.uploadService, manager.uploadService.initialize());
        co_await std::move(step);
    }
    {
        auto step = startOne(manager.backupService, manager.backupService.initialize());
        co_await std::move(step);
    }
    {
        auto step = startOne(manager.uploadFolderService, manager.uploadFolderService.initialize());
        co_await std::move(step);
    }
    {
        auto step = startOne(manager.downloadFolderService, manager.downloadFolderService.initialize());
        co_await std::move(step);
    }
}
