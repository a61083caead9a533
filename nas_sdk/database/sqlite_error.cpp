#include "nas_sdk/database/sqlite_error.h"

#include <sqlite3.h>

SqliteError SqliteError::of(sqlite3* connection, int resultCode)
{
    // sqlite3_errmsg describes the last call on the connection, which may be an older failure
    // when the code did not come from that connection (a guard's own check, for example).
    const bool connectionKnowsIt = connection != nullptr && sqlite3_extended_errcode(connection) == resultCode;
    const char* text = connectionKnowsIt ? sqlite3_errmsg(connection) : sqlite3_errstr(resultCode);
    return SqliteError {resultCode, QString::fromUtf8(text)};
}

QString SqliteError::toString() const
{
    return QStringLiteral("SqliteError(code: %1, message: %2)").arg(code).arg(message);
}
