#include "nas_sdk/database/database_file.h"

#include "nas_sdk/database/schema_migration.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace DatabaseFile {

QString defaultPath()
{
    const QDir appData(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return appData.filePath(QStringLiteral("brontal/db.sqlite"));
}

DbResult<void> ensureFolder(const QString& filePath)
{
    // The missing folders from the deepest up, then created from the top down.
    QStringList missing;
    for (QString folder = QFileInfo(filePath).absolutePath(); !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder) {
            break;
        }
        folder = parent;
    }
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString& folder : missing) {
        if (!QDir().mkdir(folder, ownerOnly) && !QFileInfo(folder).isDir()) {
            return DatabaseError(DatabaseError::Kind::fileSystem,
                                 QStringLiteral("The database folder could not be created: ") + folder);
        }
    }
    return {};
}

DbResult<SqliteConnection> open(const QString& filePath)
{
    if (auto folder = ensureFolder(filePath); !folder) {
        return std::move(folder).error();
    }
    auto connection = SqliteConnection::open(filePath);
    if (!connection) {
        return std::move(connection).error();
    }
    // Before anything that writes: a newer file must stay exactly as it is.
    auto version = SchemaMigration::storedVersion(connection.value());
    if (!version) {
        return std::move(version).error();
    }
    if (auto journal = connection->useWriteAheadLog(); !journal) {
        return std::move(journal).error();
    }
    if (auto prepared = SchemaMigration::prepare(connection.value(), version.value()); !prepared) {
        return std::move(prepared).error();
    }
    return std::move(connection).value();
}

} // namespace DatabaseFile
