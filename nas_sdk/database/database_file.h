#pragma once

#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/sqlite_connection.h"

#include <QString>

// The local database file and its opening.
namespace DatabaseFile {

// <application data folder>/brontal/db.sqlite.
QString defaultPath();

// Creates the folder of `filePath` and any missing parent, each with owner-only permissions
// (0700): the file holds the signed-in session. An existing folder is left as it is.
DbResult<void> ensureFolder(const QString& filePath);

// Opens the file, creating it and its folder when missing, and prepares its schema: checks the
// stored version (a newer one is refused and the file left untouched), switches to WAL, creates
// or upgrades the schema, and runs the before-open statements. The connection is ready for use.
// A missing file is built whole beside its path and moved there (FreshDatabaseFile).
DbResult<SqliteConnection> open(const QString& filePath = defaultPath());

} // namespace DatabaseFile
