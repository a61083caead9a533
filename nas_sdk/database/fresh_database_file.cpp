#include "nas_sdk/database/fresh_database_file.h"

#include "nas_sdk/database/schema_migration.h"
#include "nas_sdk/database/sqlite_connection.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace FreshDatabaseFile {

namespace {

constexpr auto ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

constexpr const char* journalSuffixes[] {"-journal", "-wal", "-shm"};

// The file beside and what SQLite may have left with it.
void removeBuilding(const QString& building)
{
    QFile::remove(building);
    for (const char* suffix : journalSuffixes) {
        QFile::remove(building + QLatin1String(suffix));
    }
}

DatabaseError fileSystemError(const QString& text, const QString& path)
{
    return DatabaseError(DatabaseError::Kind::fileSystem, text + path);
}

// The schema in `building`, which exists and is empty; the connection is closed on return.
DbResult<void> buildSchema(const QString& building)
{
    auto opened = SqliteConnection::open(building);
    if (!opened) {
        return DatabaseError(std::move(opened).error());
    }
    SqliteConnection& connection = opened.value();
    // Nothing else opens this file and a failure discards it: no journal, no flush.
    if (auto unjournaled = connection.execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF"); !unjournaled) {
        return DatabaseError(std::move(unjournaled).error());
    }
    if (auto prepared = SchemaMigration::prepare(connection, 0); !prepared) {
        return prepared;
    }
    // Stored in the file's header; the log itself is made at the first opening in place.
    if (auto logged = connection.execute("PRAGMA journal_mode = WAL"); !logged) {
        return DatabaseError(std::move(logged).error());
    }
    return {};
}

// What was written to `path` reaches the disk.
bool flush(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0;
}

} // namespace

QString buildingPath(const QString& filePath)
{
    return filePath + QStringLiteral(".new");
}

bool isAbsent(const QString& filePath)
{
    if (QFileInfo::exists(filePath)) {
        return false;
    }
    for (const char* suffix : journalSuffixes) {
        if (QFileInfo::exists(filePath + QLatin1String(suffix))) {
            return false;
        }
    }
    return true;
}

DbResult<void> create(const QString& filePath)
{
    const QString building = buildingPath(filePath);
    // Left by a start that ended while building.
    removeBuilding(building);
    {
        QFile file(building);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerReadWrite)) {
            return fileSystemError(QStringLiteral("The database file could not be created: "), building);
        }
    }
    DbResult<void> built = buildSchema(building);
    if (built && !flush(building)) {
        built = fileSystemError(QStringLiteral("The new database file could not be written to the disk: "), building);
    }
    if (built && !QFile::rename(building, filePath) && !QFileInfo::exists(filePath)) {
        built = fileSystemError(QStringLiteral("The new database file could not be moved into place: "), filePath);
    }
    removeBuilding(building);
    return built;
}

} // namespace FreshDatabaseFile
