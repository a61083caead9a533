#include "nas_sdk/database/database_file.h"

#include "nas_sdk/database/fresh_database_file.h"
#include "nas_sdk/database/schema_migration.h"

#include <QDir>
#include <QFile>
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

namespace {

constexpr auto ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The file and its write-ahead log and shared-memory index readable by the owner only, whatever
// the folder allows: the user table holds the session. A missing main file is created so;
// SQLite gives its side files the main file's permissions.
DbResult<void> restrictToOwner(const QString& filePath)
{
    if (!QFileInfo::exists(filePath)) {
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerReadWrite) && !QFileInfo::exists(filePath)) {
            return DatabaseError(DatabaseError::Kind::fileSystem,
                                 QStringLiteral("The database file could not be created: ") + filePath);
        }
    }
    for (const QString& path : {filePath, filePath + QStringLiteral("-wal"), filePath + QStringLiteral("-shm")}) {
        // Qt adds the current user's flags to the owner's: compare the rest.
        constexpr auto userFlags = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        if (QFileInfo::exists(path) && (QFile::permissions(path) & ~userFlags) != ownerReadWrite
            && !QFile::setPermissions(path, ownerReadWrite)) {
            return DatabaseError(DatabaseError::Kind::fileSystem,
                                 QStringLiteral("The database file could not be made private: ") + path);
        }
    }
    return {};
}

} // namespace

DbResult<SqliteConnection> open(const QString& filePath)
{
    if (auto folder = ensureFolder(filePath); !folder) {
        return std::move(folder).error();
    }
    // Built beside its place in one flush; in place its creation took ten.
    if (FreshDatabaseFile::isAbsent(filePath)) {
        if (auto created = FreshDatabaseFile::create(filePath); !created) {
            return std::move(created).error();
        }
    }
    if (auto privateFile = restrictToOwner(filePath); !privateFile) {
        return std::move(privateFile).error();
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
    // Side files left by an earlier run may predate the rule.
    if (auto privateFiles = restrictToOwner(filePath); !privateFiles) {
        return std::move(privateFiles).error();
    }
    if (auto prepared = SchemaMigration::prepare(connection.value(), version.value()); !prepared) {
        return std::move(prepared).error();
    }
    return std::move(connection).value();
}

} // namespace DatabaseFile
