#pragma once

#include "nas_sdk/util/result.h"
#include "nas_sdk/database/sqlite_error.h"

#include <QString>

// A failure of the database layer: a SQLite error, or one of the layer's own checks.
struct DatabaseError {
    enum class Kind {
        sqlite,           // SQLite refused a statement; `code` is its extended result code
        invalidData,      // a partial row lacks a field an insert needs; nothing was written
        unreadableRow,    // a result row does not make a record (missing column, NULL, bad value)
        unknownMigration, // no upgrade step exists from the stored schema version
        newerSchema,      // the file was written by a newer schema; it is left untouched
        fileSystem,       // the database folder could not be created
        unavailable,      // the database worker could not be reached, or went away before answering
        internal,         // an operation threw instead of answering; its transaction was rolled back
    };

    Kind kind = Kind::sqlite;
    int code = 0; // SQLite's extended result code for Kind::sqlite, 0 otherwise
    QString message;

    DatabaseError(Kind errorKind, QString text) : kind(errorKind), message(std::move(text)) {}
    DatabaseError(const SqliteError& error) : code(error.code), message(error.message) {} // NOLINT(google-explicit-constructor)

    bool isSqlite() const { return kind == Kind::sqlite; }
    // The primary SQLite code (`code & 0xff`), 0 for the layer's own errors.
    int primaryCode() const { return code & 0xff; }

    // "DatabaseError.sqlite(2067: UNIQUE constraint failed: ...)", "DatabaseError.invalidData(...)".
    QString toString() const;

    bool operator==(const DatabaseError&) const = default;
};

template <class T>
using DbResult = Result<T, DatabaseError>;
