#pragma once

#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/row_companions.h"
#include "nas_sdk/database/sql_text.h"

#include <span>
#include <string_view>
#include <vector>

class Clock;
class SqliteConnection;

// Writing partial rows: the insert path of the storage rules, for the data-access objects.
namespace RowWriter {

// INSERT of the given columns into `table`, all values bound; answers the new row id.
DbResult<qint64> insertColumns(SqliteConnection& connection, std::string_view table,
                               std::span<const ColumnValue> columns, SqlText::Conflict conflict = SqlText::Conflict::fail);

// Inserts a partial row: validateIntegrity first (nothing is written when it fails), then the
// client defaults computed now, then an INSERT naming exactly the present columns; SQLite adds
// the column defaults and the key. Answers the new row id (with Conflict::ignore, the row id
// of the last insert when the row was ignored; changes() tells).
template <class Companion>
DbResult<qint64> insert(SqliteConnection& connection, Companion row, const Clock& clock,
                        SqlText::Conflict conflict = SqlText::Conflict::fail)
{
    if (auto valid = validateIntegrity(row, true); !valid) {
        return std::move(valid).error();
    }
    applyClientDefaults(row, clock);
    const std::vector<ColumnValue> columns = row.toColumns();
    return insertColumns(connection, Companion::table.name, columns, conflict);
}

} // namespace RowWriter
