/*
 * Builds the child job rows of a folder, from a local directory or from a device listing, one
 * level at a time: a subfolder becomes a row of its own and is not entered. Child names are
 * relative and carry the parent's name in front, so a name's depth can be read from its parts.
 */
#include "nas_sdk/download/folder/folder_children.h"

#include <QDir>
#include <QFileInfo>

namespace {

// An empty prefix adds no slash, which would make the name look absolute.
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
    // On Unix a folder needs the execute right as well as the read right, or its entries could be
    // named but not examined.
    if (!folder.isReadable() || !folder.isExecutable()) {
        return TaskError::sourceAccessError;
    }
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
    std::vector<JobCompanion> children;
    children.reserve(static_cast<std::size_t>(entries.size()));
    for (const QFileInfo& entry : entries) {
        // Must come before isFile() and isDir(), which look through a link and would report its
        // target.
        if (entry.isSymLink()) {
            continue;
        }
        if (entry.isFile()) {
            children.push_back(JobCompanion::insert(joined(prefix, entry.fileName()), true, std::max<qint64>(entry.size(), 0)));
        } else if (entry.isDir()) {
            // Entries that are neither file nor folder, such as sockets or pipes, match no branch
            // and get no row.
            children.push_back(JobCompanion::insert(joined(prefix, entry.fileName()), false, 0));
        }
    }
    return children;
}

// For the folder "/v/pics" named "pics", "/v/pics/a.jpg" gives "pics/a.jpg". "/v/pics2/a.jpg"
// gives nothing because the prefix ends in a slash, and "/v/pics/x/a.jpg" gives nothing because it
// is no direct child.
std::optional<QString> deviceChildName(const QString& folderPath, const QString& folderName, const SdkFileItem& item)
{
    QString prefix = folderPath;
    if (!prefix.endsWith(QLatin1Char('/'))) {
        prefix += QLatin1Char('/');
    }
    const QString absolute = item.absolutePath();
    if (!absolute.startsWith(prefix)) {
        return std::nullopt;
    }
    const QString own = absolute.mid(prefix.size());
    if (own.isEmpty() || own.contains(QLatin1Char('/')) || own == QLatin1String(".") || own == QLatin1String("..")) {
        return std::nullopt;
    }
    return joined(folderName, own);
}

DeviceChildren ofDeviceListing(const QString& folderPath, const QString& folderName, const QList<SdkFileItem>& items)
{
    DeviceChildren result;
    result.children.reserve(static_cast<std::size_t>(items.size()));
    for (const SdkFileItem& item : items) {
        const std::optional<QString> name = deviceChildName(folderPath, folderName, item);
        if (!name) {
            ++result.dropped;
            continue;
        }
        const bool isFile = item.isFile();
        // A negative size from the device is stored as 0.
        result.children.push_back(JobCompanion::insert(*name, isFile, isFile ? std::max<qint64>(item.fileSize(), 0) : 0));
    }
    return result;
}

bool holdsTooLongName(const std::vector<JobCompanion>& children)
{
    constexpr qsizetype maxNameBytes = 255;
    for (const JobCompanion& child : children) {
        const QString name = child.name.value_or(QString());
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        // Measures just the last part, in UTF-8 bytes. Without a slash lastIndexOf() gives -1, so
        // mid(0) takes the whole name.
        if (name.mid(slash + 1).toUtf8().size() > maxNameBytes) {
            return true;
        }
    }
    return false;
}

// "a/b/c" gives 3; empty parts are not counted, so "a//b" gives 2 and an empty name 0.
int depthOf(const QString& name)
{
    return static_cast<int>(name.split(QLatin1Char('/'), Qt::SkipEmptyParts).size());
}

} // namespace FolderChildren
