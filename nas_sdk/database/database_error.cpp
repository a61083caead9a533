/*
 * Builds the printed form of a database error from its kind, its message and, for SQLite errors,
 * the result code.
 */
#include "nas_sdk/database/database_error.h"

namespace {

const char* nameOf(DatabaseError::Kind kind)
{
    // Without a default label, compilers can warn when a new kind has no case here; a value
    // outside the enumeration falls through to "unknown".
    switch (kind) {
    case DatabaseError::Kind::sqlite:
        return "sqlite";
    case DatabaseError::Kind::invalidData:
        return "invalidData";
    case DatabaseError::Kind::unreadableRow:
        return "unreadableRow";
    case DatabaseError::Kind::unknownMigration:
        return "unknownMigration";
    case DatabaseError::Kind::newerSchema:
        return "newerSchema";
    case DatabaseError::Kind::fileSystem:
        return "fileSystem";
    case DatabaseError::Kind::unavailable:
        return "unavailable";
    case DatabaseError::Kind::internal:
        return "internal";
    }
    return "unknown";
}

} // namespace

QString DatabaseError::toString() const
{
    // The layer's own errors print no code.
    const QString detail = isSqlite() ? QString::number(code) + QStringLiteral(": ") + message : message;
    return QStringLiteral("DatabaseError.") + QLatin1StringView(nameOf(kind)) + QLatin1Char('(') + detail
        + QLatin1Char(')');
}
