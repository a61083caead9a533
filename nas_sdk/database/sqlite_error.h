#pragma once

#include "nas_sdk/util/result.h"

#include <QString>

struct sqlite3;

// An error reported by SQLite: its extended result code (the connection reports extended codes,
// so a CHECK failure is 275 and a foreign key failure 787) and SQLite's message.
struct SqliteError {
    int code = 1; // SQLITE_ERROR
    QString message;

    // The primary class of the code (`code & 0xff`): 19 for every constraint, 13 for a full disk.
    int primaryCode() const { return code & 0xff; }

    // The error of `resultCode` with the connection's current message (SQLite's text for the
    // code when there is no connection).
    static SqliteError of(sqlite3* connection, int resultCode);

    // "SqliteError(code: 2067, message: UNIQUE constraint failed: user.uniq_nas_sn_uname_create_time)"
    QString toString() const;

    bool operator==(const SqliteError&) const = default;
};

template <class T>
using SqliteResult = Result<T, SqliteError>;
