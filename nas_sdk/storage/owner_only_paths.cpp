/*
 * Prepares folders and files that only their owner may use. Both functions refuse a path of the
 * wrong kind, create what is missing with the narrow permissions, and then set the permissions
 * again in every case. ensureFile() creates no folders, so ensureFolder() has to come first for a
 * new path.
 */
#include "nas_sdk/storage/owner_only_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr QFile::Permissions kOwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

StorageError failure(const QString& what, const QString& path)
{
    return StorageError(what + QStringLiteral(": ") + path);
}

} // namespace

namespace OwnerOnlyPaths {

StorageResult<void> ensureFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        return failure(QStringLiteral("not a folder"), folder);
    }
    if (!info.exists()) {
        const QString parent = info.absolutePath();
        if (!QDir().mkpath(parent)) {
            return failure(QStringLiteral("cannot create the folder"), parent);
        }
        // Created with the final permissions at once, so it is never open to others.
        if (!QDir().mkdir(info.absoluteFilePath(), kOwnerOnlyFolder) && !QFileInfo(folder).isDir()) {
            // A failed mkdir is no error if the folder is there by now, for instance because
            // another process created it after the check above.
            return failure(QStringLiteral("cannot create the folder"), folder);
        }
    }
    // Needed for a new folder as well: the umask can take bits away from the permissions given at
    // creation, while this call sets them exactly.
    if (!QFile::setPermissions(folder, kOwnerOnlyFolder)) {
        return failure(QStringLiteral("cannot restrict the folder to its owner"), folder);
    }
    return {};
}

StorageResult<void> ensureFile(const QString& filePath)
{
    const QFileInfo info(filePath);
    if (info.exists() && !info.isFile()) {
        return failure(QStringLiteral("not a file"), filePath);
    }
    if (!info.exists()) {
        QFile file(filePath);
        // NewOnly makes the opening fail, not truncate, when the file has appeared since the
        // check; such a file keeps its contents and is accepted.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile) && !QFileInfo(filePath).isFile()) {
            return failure(QStringLiteral("cannot create the file"), filePath);
        }
    }
    if (!QFile::setPermissions(filePath, kOwnerOnlyFile)) {
        return failure(QStringLiteral("cannot restrict the file to its owner"), filePath);
    }
    return {};
}

} // namespace OwnerOnlyPaths
