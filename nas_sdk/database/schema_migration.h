#pragma once

#include "nas_sdk/database/database_error.h"

class SqliteConnection;
struct Schema2;
struct Schema3;

// What opening does to the file before any other statement: a new file (user version 0) gets the
// full current schema; a version 1 or 2 file is upgraded step by step, one version each; after
// that the before-open statements run.
//
// Creation and every upgrade step run in one transaction each, together with storing the version
// they reach, so a crash or a failing statement leaves the file at the last version it fully
// reached. A file of a version newer than this program's is refused and left untouched.
namespace SchemaMigration {

// The stored schema version, after checking that this program can open it: a version newer
// than the current one fails with Kind::newerSchema (logged), and nothing is written.
DbResult<int> storedVersion(SqliteConnection& connection);

// Creation, or the upgrade from `storedVersion`, then before-open. Foreign keys are off while
// the schema changes, as SQLite advises for schema changes, and on again afterwards (also when
// a step failed).
DbResult<void> prepare(SqliteConnection& connection, int storedVersion);

// Creates every table and index of the current schema and stores the current version.
DbResult<void> create(SqliteConnection& connection);

// Runs the steps from `fromVersion` up to the current version, each in its own transaction.
DbResult<void> upgrade(SqliteConnection& connection, int fromVersion);

// One upgrade step, inside the caller's transaction; answers the version it reached. A version
// without a step fails with Kind::unknownMigration, "Unknown migration from <version>".
DbResult<int> migrationSteps(int version, SqliteConnection& connection);

// The step from version 1 to 2: new task table; job and job_reference rebuilt empty (their rows
// are dropped); indexes is_file and action.
DbResult<void> migrateFrom1To2(SqliteConnection& connection, const Schema2& schema);
// The step from version 2 to 3: the backup column `running` and its index go, iStatus comes.
DbResult<void> migrateFrom2To3(SqliteConnection& connection, const Schema3& schema);

// Every opening: foreign keys on, and the lookup indexes that carry no version added when missing.
DbResult<void> beforeOpen(SqliteConnection& connection);

} // namespace SchemaMigration
