/*
 * Asks the host for the application support folder, creates "download" in it and keeps the path in
 * one optional for the whole process. Readers must expect that optional to be empty, since init()
 * may still be running or may have failed.
 */
#include "app/startup/download_folder.h"

#include "app/startup/app_channels.h"

#include <QDebug>
#include <QDir>

namespace nas_app {
namespace {
std::optional<QString>& directory()
{
    static std::optional<QString> value;
    return value;
}
} // namespace

const std::optional<QString>& LocalStorage::downloadDirectory()
{
    return directory();
}

void LocalStorage::resetForTesting()
{
    directory().reset();
}

QCoro::Task<QString> LocalStorage::standardApplicationSupport()
{
    auto asking = AppChannels::invoke(QStringLiteral("standard_folders"), QStringLiteral("applicationSupport"));
    const MethodResult result = co_await std::move(asking);
    co_return result.isSuccess() ? result.value().toString() : QString();
}

QCoro::Task<> LocalStorage::init(FolderSource applicationSupport)
{
    auto asking = applicationSupport();
    const QString support = co_await std::move(asking);
    // Empty covers both an error answer and a host without the service.
    if (support.isEmpty()) {
        qWarning().noquote() << QStringLiteral("创建文件失败:") << "no application support folder";
        co_return;
    }
    const QString folder = QDir(support).filePath(QStringLiteral("download"));
    // Also succeeds when the folder exists already, as on a second run.
    if (!QDir().mkpath(folder)) {
        qWarning().noquote() << QStringLiteral("创建文件失败:") << "cannot create" << folder;
        co_return;
    }
    // Set last, so a path can be read only once its folder exists.
    directory() = folder;
}

} // namespace nas_app
