#pragma once

#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/sql_command.h"
#include "nas_sdk/database/sqlite_error.h"

#include <QString>

#include <functional>
#include <span>
#include <string_view>

class SqliteConnection;
class SqliteStatement;
class SqliteTransaction;

// Wraps every statement that the database worker runs on its connection, one operation per kind
// of statement. Each runs the statement unchanged and returns its result unchanged; when SQLite
// refuses it, the error is first handed to the error callback (which forwards it to the UI
// worker) and then returned to the statement's caller. Errors of the layer's own checks (an
// unreadable row, for example) reach only the caller.
//
// A failing statement is logged at error level with its values masked (SqlCommand::toLogText);
// with tracing on, every statement is also logged at debug level before it runs. Tracing is off
// by default: a folder expansion runs a hundred thousand inserts.
//
// Opening the file and starting a transaction bypass this wrapper; their errors go only to the
// caller. Database worker only.
class LogInterceptor {
public:
    using ErrorCallback = std::function<void(const SqliteError&)>;
    // Reads the current row of a select; an error stops the select and is its result.
    using RowVisitor = std::function<DbResult<void>(const SqliteStatement&)>;

    explicit LogInterceptor(ErrorCallback onSqliteError);

    // Runs the select and hands every result row to `visitor`.
    DbResult<void> select(SqliteConnection& connection, const SqlCommand& command, const RowVisitor& visitor);
    // The new row's id.
    DbResult<qint64> insert(SqliteConnection& connection, const SqlCommand& command);
    // The number of changed rows.
    DbResult<qint64> update(SqliteConnection& connection, const SqlCommand& command);
    // The number of deleted rows. A DELETE without WHERE is not seen by the watched queries
    // (SQLite truncates without reporting rows): write "WHERE true".
    DbResult<qint64> remove(SqliteConnection& connection, const SqlCommand& command);
    // Any other statement (a pragma, a schema statement); rows it gives are passed over.
    DbResult<void> custom(SqliteConnection& connection, const SqlCommand& command);
    // The statements in order; the first failure stops the batch.
    DbResult<void> batch(SqliteConnection& connection, std::span<const SqlCommand> commands);
    DbResult<void> commit(SqliteTransaction& transaction);
    DbResult<void> rollback(SqliteTransaction& transaction);

    // Logs every statement at debug level (process-wide; off by default).
    static void setStatementTracing(bool on);
    static bool statementTracing();

private:
    template <class Value, class Run>
    DbResult<Value> intercept(std::string_view kind, const SqlCommand& command, Run&& run);

    ErrorCallback onSqliteError_;
};
