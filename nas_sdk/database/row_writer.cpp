/*
 * Builds an INSERT from column values and runs it with those values bound, then reads the new row
 * id from the same connection, since SQLite keeps that id per connection.
 */
#include "nas_sdk/database/row_writer.h"

#include "nas_sdk/database/sqlite_connection.h"

namespace RowWriter {

DbResult<qint64> insertColumns(SqliteConnection& connection, std::string_view table,
                               std::span<const ColumnValue> columns, SqlText::Conflict conflict)
{
    const std::vector<SqlValue> values = SqlText::valuesOf(columns);
    if (auto inserted = connection.run(SqlText::insertInto(table, columns, conflict), values); !inserted) {
        return std::move(inserted).error();
    }
    return connection.lastInsertRowId();
}

} // namespace RowWriter
