#pragma once

#include "nas_sdk/database/database_error.h"

#include <QString>

// A database file made where none exists: its schema is built in a file beside it, which is
// flushed once and then moved into place, so that the path shows either nothing or the whole
// schema. The file beside needs no journal and no flush per statement: nothing else reads it,
// and what a crash leaves of it is never taken for the database.
namespace FreshDatabaseFile {

// Where the file beside is built: `filePath` with ".new".
QString buildingPath(const QString& filePath);

// True when neither the file nor a journal or write-ahead log of it exists.
bool isAbsent(const QString& filePath);

// Builds the current schema (the one SchemaMigration prepares, in WAL mode) and moves it to
// `filePath`, readable by the owner only. A file that appeared at `filePath` meanwhile is kept
// and the built one dropped. The folder must exist.
DbResult<void> create(const QString& filePath);

} // namespace FreshDatabaseFile
