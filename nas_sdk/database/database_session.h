#pragma once

#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/log_interceptor.h"
#include "nas_sdk/database/row_companions.h"
#include "nas_sdk/database/sql_command.h"
#include "nas_sdk/database/sql_text.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Clock;
class SqliteConnection;
class SqliteStatement;

// What a transaction of a SharedDatabase works with, on the database worker, while the
// transaction is open: the statements of the SQL layer, each run through the LogInterceptor.
// It exists only for the length of one transaction body and is never kept, copied or handed to
// another thread; a body returns copied values (records, ids, counts), never statements.
class DatabaseSession {
public:
    using RowVisitor = LogInterceptor::RowVisitor;

    DatabaseSession(SqliteConnection& connection, LogInterceptor& interceptor);
    DatabaseSession(const DatabaseSession&) = delete;
    DatabaseSession& operator=(const DatabaseSession&) = delete;

    DbResult<void> select(const SqlCommand& command, const RowVisitor& visitor);
    // The rows of a select as records (Record::map on each row, columns looked up by name or by
    // "<prefix>.<name>"); the first unreadable row fails the whole select.
    template <class Record>
    DbResult<std::vector<Record>> selectRecords(const SqlCommand& command, std::string_view prefix = {});
    // The first row as a record, or nothing when there is no row.
    template <class Record>
    DbResult<std::optional<Record>> selectFirst(const SqlCommand& command, std::string_view prefix = {});

    DbResult<qint64> insert(const SqlCommand& command); // the new row id
    DbResult<qint64> update(const SqlCommand& command); // changed rows
    DbResult<qint64> remove(const SqlCommand& command); // deleted rows; write "WHERE true" for all
    DbResult<void> custom(const SqlCommand& command);
    DbResult<void> batch(std::span<const SqlCommand> commands);

    // Inserts a partial row: validateIntegrity first (nothing is written when it fails), then the
    // client defaults computed now on the database worker's clock, then an INSERT naming exactly
    // the present columns. Answers the new row id (with Conflict::ignore and an ignored row, the
    // id of the last insert). A data-access object that wants its own worker's clock applies the
    // client defaults before it sends the row; present fields are kept.
    template <class Companion>
    DbResult<qint64> insertRow(Companion row, SqlText::Conflict conflict = SqlText::Conflict::fail);
    // UPDATE of the present fields of `values` on the rows selected by `where` (SQL text with
    // placeholders for `whereArguments`); answers the changed rows. A row without present fields
    // is refused with Kind::invalidData.
    template <class Companion>
    DbResult<qint64> updateRows(const Companion& values, std::string_view where, std::vector<SqlValue> whereArguments);

    // The clock of the client defaults: the database worker's.
    const Clock& clock() const;

private:
    DbResult<qint64> updateColumns(std::string_view table, const std::vector<ColumnValue>& columns,
                                   std::string_view where, std::vector<SqlValue> whereArguments);

    SqliteConnection& connection_;
    LogInterceptor& interceptor_;
};

template <class Record>
DbResult<std::vector<Record>> DatabaseSession::selectRecords(const SqlCommand& command, std::string_view prefix)
{
    std::vector<Record> records;
    auto selected = select(command, [&records, prefix](const SqliteStatement& row) -> DbResult<void> {
        auto record = Record::map(row, prefix);
        if (!record) {
            return std::move(record).error();
        }
        records.push_back(std::move(record).value());
        return {};
    });
    if (!selected) {
        return std::move(selected).error();
    }
    return records;
}

template <class Record>
DbResult<std::optional<Record>> DatabaseSession::selectFirst(const SqlCommand& command, std::string_view prefix)
{
    auto records = selectRecords<Record>(command, prefix);
    if (!records) {
        return std::move(records).error();
    }
    if (records->empty()) {
        return std::optional<Record>();
    }
    return std::optional<Record>(std::move(records->front()));
}

template <class Companion>
DbResult<qint64> DatabaseSession::insertRow(Companion row, SqlText::Conflict conflict)
{
    if (auto valid = validateIntegrity(row, true); !valid) {
        return std::move(valid).error();
    }
    applyClientDefaults(row, clock());
    const std::vector<ColumnValue> columns = row.toColumns();
    return insert(
        SqlCommand {SqlText::insertInto(Companion::table.name, columns, conflict), SqlText::valuesOf(columns)});
}

template <class Companion>
DbResult<qint64> DatabaseSession::updateRows(const Companion& values, std::string_view where,
                                             std::vector<SqlValue> whereArguments)
{
    return updateColumns(Companion::table.name, values.toColumns(), where, std::move(whereArguments));
}
