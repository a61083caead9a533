#include "nas_sdk/download/folder/folder_children.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString joined(const QString& prefix, const QString& name)
{
    return prefix.isEmpty() ? name : prefix + QLatin1Char('/') + name;
}

} // namespace

namespace FolderChildren {

std::variant<std::vector<JobCompanion>, TaskError> ofLocalFolder(const QString& path, const QString& prefix)
{
    const QFileInfo folder(path);
    if (!folder.exists() || !folder.isDir()) {
        return TaskError::sourceNotExists;
    }
    if (!folder.isReadable() || !folder.isExecutable()) {
        return TaskError::sourceAccessError;
    }
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
    std::vector<JobCompanion> children;
    children.reserve(static_cast<std::size_t>(entries.size()));
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink()) {
            continue;
        }
        if (entry.isFile()) {
            children.push_back(JobCompanion::insert(joined(prefix, entry.fileName()), true, std::max<qint64>(entry.size(), 0)));
        } else if (entry.isDir()) {
            children.push_back(JobCompanion::insert(joined(prefix, entry.fileName()), false, 0));
        }
    }
    return children;
}

QString deviceName(const QString& taskSrc, const QString& folderName, const SdkFileItem& item)
{
    const QString absolute = item.absolutePath();
    QString base = taskSrc;
    if (!base.endsWith(QLatin1Char('/'))) {
        base += QLatin1Char('/');
    }
    if (absolute.startsWith(base) && absolute.size() > base.size()) {
        return absolute.mid(base.size());
    }
    return joined(folderName, item.fileName());
}

std::vector<JobCompanion> ofDeviceListing(const QString& taskSrc, const QString& folderName, const QList<SdkFileItem>& items)
{
    std::vector<JobCompanion> children;
    children.reserve(static_cast<std::size_t>(items.size()));
    for (const SdkFileItem& item : items) {
        const bool isFile = item.isFile();
        children.push_back(JobCompanion::insert(deviceName(taskSrc, folderName, item), isFile, isFile ? std::max<qint64>(item.fileSize(), 0) : 0));
    }
    return children;
}

} // namespace FolderChildren
