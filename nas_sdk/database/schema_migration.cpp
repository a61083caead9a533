/*
 * Brings a database file to the current schema, with SQLite's user_version as the record of how
 * far it has come. A caller reads the version with storedVersion and hands it to prepare, which
 * creates the schema, upgrades it or goes straight on to beforeOpen. Creation and upgrade store
 * the version in the same transaction as the changes, so the two cannot disagree after a failure.
 * The small helpers turn names and definitions into SQL, and the first error ends the schema work.
 */
#include "nas_sdk/database/schema_migration.h"

#include "nas_sdk/database/schema_shapes.h"
#include "nas_sdk/database/schema_tables.h"
#include "nas_sdk/database/sql_text.h"
#include "nas_sdk/database/sqlite_connection.h"
#include "nas_sdk/database/sqlite_transaction.h"
#include "nas_sdk/log/log.h"

#include <string>
#include <string_view>

namespace SchemaMigration {

namespace {

DbResult<void> execute(SqliteConnection& connection, std::string_view sql)
{
    return connection.execute(sql);
}

DbResult<void> dropIndex(SqliteConnection& connection, std::string_view name)
{
    // IF EXISTS makes a missing index a success, so beforeOpen can repeat the drop on every
    // opening and an upgrade step need not know which indexes a file holds.
    return execute(connection, "DROP INDEX IF EXISTS " + SqlText::quoted(name) + ';');
}

DbResult<void> dropTable(SqliteConnection& connection, std::string_view name)
{
    return execute(connection, "DROP TABLE IF EXISTS " + SqlText::quoted(name) + ';');
}

DbResult<void> createTable(SqliteConnection& connection, const TableDefinition& table)
{
    return execute(connection, createTableStatement(table));
}

DbResult<void> createIndex(SqliteConnection& connection, const IndexDefinition& index)
{
    return execute(connection, index.createStatement);
}

// Runs `body` and stores `version` in one transaction; nothing of it stays when either fails.
template <class Body>
DbResult<void> inOneTransaction(SqliteConnection& connection, int version, Body&& body)
{
    auto transaction = SqliteTransaction::begin(connection);
    if (!transaction) {
        return std::move(transaction).error();
    }
    if (DbResult<void> done = body(); !done) {
        return done;
    }
    if (auto stored = connection.setUserVersion(version); !stored) {
        return std::move(stored).error();
    }
    return transaction->commit();
}

// Runs the statements one after another, stopping at the first failure.
template <class... Steps>
DbResult<void> inOrder(Steps&&... steps)
{
    DbResult<void> result;
    // The fold over && runs the steps from left to right, and each one assigns `result` before
    // testing it. When the second of three steps fails, the third does not run and `result` holds
    // the second's error.
    static_cast<void>(((result = steps(), result.ok()) && ...));
    return result;
}

} // namespace

DbResult<int> storedVersion(SqliteConnection& connection)
{
    auto version = connection.userVersion();
    if (!version) {
        return std::move(version).error();
    }
    if (version.value() > Schema::schemaVersion) {
        const QString message = QStringLiteral("The database has schema version %1, newer than %2 of this program; "
                                               "it is left as it is")
                                    .arg(version.value())
                                    .arg(Schema::schemaVersion);
        Log::e(message);
        return DatabaseError(DatabaseError::Kind::newerSchema, message);
    }
    return version.value();
}

DbResult<void> create(SqliteConnection& connection)
{
    return inOneTransaction(connection, Schema::schemaVersion, [&connection]() -> DbResult<void> {
        // The order of this list matters, because SQLite can create an index only after its table.
        for (const SchemaEntity& entity : Schema::allSchemaEntities) {
            if (auto created = execute(connection, createStatement(entity)); !created) {
                return created;
            }
        }
        return {};
    });
}

DbResult<void> migrateFrom1To2(SqliteConnection& connection, const Schema2& schema)
{
    // job_reference points to job, so it is dropped first. Dropping a table in SQLite also removes
    // its indexes, and is_file can be created only once the new job table stands. The user, backup
    // and server tables are not touched and keep their rows.
    return inOrder([&] { return createTable(connection, schema.task); },
                   [&] { return dropIndex(connection, "children"); },
                   [&] { return dropIndex(connection, "parents"); },
                   [&] { return dropTable(connection, schema.jobReference.name); },
                   [&] { return createTable(connection, schema.jobReference); },
                   [&] { return dropIndex(connection, "uploadFolderListIndex"); },
                   [&] { return dropTable(connection, schema.job.name); },
                   [&] { return createTable(connection, schema.job); },
                   [&] { return createIndex(connection, schema.isFile); },
                   [&] { return createIndex(connection, schema.action); });
}

DbResult<void> migrateFrom2To3(SqliteConnection& connection, const Schema3& schema)
{
    // Works in place, so the backup rows survive, unlike the job rows in the step before. The
    // index backupStatus covers status and running; iStatus replaces it on status alone.
    return inOrder([&] { return dropIndex(connection, SchemaShapes::backupStatus.name); },
                   // The index on `running` is gone by now, as SQLite requires for the drop.
                   [&] { return execute(connection, "ALTER TABLE backup DROP COLUMN running"); },
                   [&] { return createIndex(connection, schema.iStatus); });
}

DbResult<int> migrationSteps(int version, SqliteConnection& connection)
{
    switch (version) {
    case 1: {
        const Schema2 schema;
        if (auto migrated = migrateFrom1To2(connection, schema); !migrated) {
            return std::move(migrated).error();
        }
        return Schema2::version;
    }
    case 2: {
        const Schema3 schema;
        if (auto migrated = migrateFrom2To3(connection, schema); !migrated) {
            return std::move(migrated).error();
        }
        return Schema3::version;
    }
    default:
        return DatabaseError(DatabaseError::Kind::unknownMigration,
                             QStringLiteral("Unknown migration from ") + QString::number(version));
    }
}

DbResult<void> upgrade(SqliteConnection& connection, int fromVersion)
{
    int version = fromVersion;
    // A file at version 1 goes round twice, from 1 to 2 and from 2 to 3. If the second step fails,
    // the file stays at 2 and the next opening resumes there. The loop succeeds only on reaching
    // exactly the current version, so each new version needs a case in migrationSteps.
    while (version != Schema::schemaVersion) {
        // The step and its new version commit together: a failure leaves `version` stored.
        auto transaction = SqliteTransaction::begin(connection);
        if (!transaction) {
            return std::move(transaction).error();
        }
        auto step = migrationSteps(version, connection);
        if (!step) {
            return std::move(step).error();
        }
        const int reached = step.value();
        if (auto stored = connection.setUserVersion(reached); !stored) {
            return std::move(stored).error();
        }
        if (auto committed = transaction->commit(); !committed) {
            return std::move(committed).error();
        }
        Log::i(QStringLiteral("Database upgraded from schema version %1 to %2").arg(version).arg(reached));
        version = reached;
    }
    return {};
}

DbResult<void> beforeOpen(SqliteConnection& connection)
{
    // SQLite keeps this setting per connection and not in the file, so it has to be set on each
    // opening; the ON DELETE CASCADE rules depend on it.
    if (auto foreignKeys = execute(connection, "PRAGMA foreign_keys = ON"); !foreignKeys) {
        return foreignKeys;
    }
    for (const char* retired : Schema::retiredLookupIndexes) {
        if (auto dropped = dropIndex(connection, retired); !dropped) {
            return dropped;
        }
    }
    for (const IndexDefinition& index : Schema::lookupIndexes) {
        if (auto created = createIndex(connection, index); !created) {
            return created;
        }
    }
    return {};
}

DbResult<void> prepare(SqliteConnection& connection, int storedVersion)
{
    if (storedVersion > Schema::schemaVersion) {
        return DatabaseError(DatabaseError::Kind::newerSchema,
                             QStringLiteral("The database has schema version %1, newer than %2 of this program")
                                 .arg(storedVersion)
                                 .arg(Schema::schemaVersion));
    }
    if (storedVersion != Schema::schemaVersion) {
        // The pragma is a no-op inside a transaction, so it is switched around the steps.
        if (auto off = execute(connection, "PRAGMA foreign_keys = OFF"); !off) {
            return off;
        }
        // Creation goes straight to the current version without passing through the steps, so a
        // schema change has to be made both in the Schema tables and as an upgrade step.
        DbResult<void> changed = storedVersion == 0 ? create(connection) : upgrade(connection, storedVersion);
        if (!changed) {
            Log::e(QStringLiteral("Preparing the database schema failed: ") + changed.error().toString());
            // The file stays at the last version it reached; nothing else is added to it.
            static_cast<void>(execute(connection, "PRAGMA foreign_keys = ON"));
            return changed;
        }
    }
    // Also switches foreign keys back on after a successful change.
    return beforeOpen(connection);
}

} // namespace SchemaMigration
