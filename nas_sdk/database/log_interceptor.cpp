/*
 * Runs SQL commands through the connection's cached statements and funnels each outcome through
 * one template, which traces before the run and logs and reports SQLite failures after it. An
 * operation supplies only the lambda that prepares, binds and executes; the helpers in the unnamed
 * namespace hold the steps the lambdas share. The tracing flag is common to all interceptors,
 * while the error callback belongs to one. Row counts and new ids are read from the connection
 * straight after the statement, so no other statement may run on it in between.
 */
#include "nas_sdk/database/log_interceptor.h"

#include "nas_sdk/database/sqlite_connection.h"
#include "nas_sdk/database/sqlite_statement.h"
#include "nas_sdk/database/sqlite_transaction.h"
#include "nas_sdk/log/log.h"

#include <atomic>
#include <utility>

namespace {

// Atomic, so the switch can be flipped on another thread while statements run; a statement already
// past the check in intercept() is not traced.
std::atomic<bool> tracing = false;

// Text for the log only: the transaction object does the work, but intercept() needs a command to
// print.
const SqlCommand commitCommand {"COMMIT", {}};
const SqlCommand rollbackCommand {"ROLLBACK", {}};

QString kindText(std::string_view kind)
{
    // The size is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size()));
}

// The statement of the command from the connection's cache, its arguments bound.
SqliteResult<CachedStatement> prepared(SqliteConnection& connection, const SqlCommand& command)
{
    auto statement = connection.prepareCached(command.sql);
    if (!statement) {
        return std::move(statement).error();
    }
    // A failed binding ends here, so the statement never runs with only part of its arguments.
    if (auto bound = statement.value()->bindAll(command.arguments); !bound) {
        return std::move(bound).error();
    }
    return statement;
}

// Runs a statement that changes rows; answers SQLite's count of the rows it changed.
DbResult<qint64> runChanging(SqliteConnection& connection, const SqlCommand& command)
{
    auto statement = prepared(connection, command);
    if (!statement) {
        return std::move(statement).error();
    }
    if (auto done = statement.value()->run(); !done) {
        return std::move(done).error();
    }
    // The count belongs to the connection, not to the statement, and must be read before anything
    // else changes rows. An UPDATE that matches no row succeeds with 0.
    return connection.changes();
}

} // namespace

LogInterceptor::LogInterceptor(ErrorCallback onSqliteError)
    : onSqliteError_(std::move(onSqliteError))
{
}

void LogInterceptor::setStatementTracing(bool on)
{
    tracing = on;
}

bool LogInterceptor::statementTracing()
{
    return tracing;
}

// The template can be defined here rather than in the header because it is private and its callers
// are all in this source file.
template <class Value, class Run>
DbResult<Value> LogInterceptor::intercept(std::string_view kind, const SqlCommand& command, Run&& run)
{
    // The log text is built inside the check, so with tracing off a successful statement costs no
    // formatting.
    if (tracing) {
        Log::d(QStringLiteral("SQL ") + kindText(kind) + QStringLiteral(": ") + command.toLogText());
    }
    DbResult<Value> result = std::forward<Run>(run)();
    // A visitor's unreadable-row error, for example, passes through without a log line or a
    // callback.
    if (!result.ok() && result.error().isSqlite()) {
        const DatabaseError& error = result.error();
        Log::e(QStringLiteral("SQL ") + kindText(kind) + QStringLiteral(" failed: ") + error.toString()
               + QStringLiteral(" in ") + command.toLogText());
        // The callback may be empty; the failure is then only logged and returned. Otherwise it
        // runs synchronously, before the caller sees the error, and gets its own SqliteError.
        if (onSqliteError_) {
            onSqliteError_(SqliteError {error.code, error.message});
        }
    }
    return result;
}

DbResult<void> LogInterceptor::select(SqliteConnection& connection, const SqlCommand& command,
                                      const RowVisitor& visitor)
{
    return intercept<void>("select", command, [&]() -> DbResult<void> {
        auto statement = prepared(connection, command);
        if (!statement) {
            return std::move(statement).error();
        }
        // A step has three outcomes: an error, false at the end, true for a row. Two result rows
        // therefore mean three steps and two visits, and an empty result succeeds without any
        // visit.
        while (true) {
            auto row = statement.value()->step();
            if (!row) {
                return std::move(row).error();
            }
            if (!row.value()) {
                return {};
            }
            if (auto visited = visitor(*statement.value()); !visited) {
                return visited;
            }
        }
    });
}

DbResult<qint64> LogInterceptor::insert(SqliteConnection& connection, const SqlCommand& command)
{
    return intercept<qint64>("insert", command, [&]() -> DbResult<qint64> {
        auto statement = prepared(connection, command);
        if (!statement) {
            return std::move(statement).error();
        }
        if (auto done = statement.value()->run(); !done) {
            return std::move(done).error();
        }
        // SQLite keeps this id per connection and leaves it alone when nothing is inserted: after
        // an INSERT OR IGNORE that skipped a duplicate it is still the id of an earlier insert.
        return connection.lastInsertRowId();
    });
}

DbResult<qint64> LogInterceptor::update(SqliteConnection& connection, const SqlCommand& command)
{
    return intercept<qint64>("update", command, [&] { return runChanging(connection, command); });
}

DbResult<qint64> LogInterceptor::remove(SqliteConnection& connection, const SqlCommand& command)
{
    return intercept<qint64>("delete", command, [&] { return runChanging(connection, command); });
}

DbResult<void> LogInterceptor::custom(SqliteConnection& connection, const SqlCommand& command)
{
    return intercept<void>("custom", command, [&]() -> DbResult<void> {
        auto statement = prepared(connection, command);
        if (!statement) {
            return std::move(statement).error();
        }
        return statement.value()->run();
    });
}

DbResult<void> LogInterceptor::batch(SqliteConnection& connection, std::span<const SqlCommand> commands)
{
    // Each command is intercepted separately, so the log names the one that failed. The loop opens
    // no transaction: if the second of three fails, the first stays applied unless the caller
    // rolls it back, and the third is not run. An empty span succeeds.
    for (const SqlCommand& command : commands) {
        auto done = intercept<void>("batch", command, [&]() -> DbResult<void> {
            auto statement = prepared(connection, command);
            if (!statement) {
                return std::move(statement).error();
            }
            return statement.value()->run();
        });
        if (!done) {
            return done;
        }
    }
    return {};
}

DbResult<void> LogInterceptor::commit(SqliteTransaction& transaction)
{
    return intercept<void>("commit", commitCommand, [&]() -> DbResult<void> { return transaction.commit(); });
}

DbResult<void> LogInterceptor::rollback(SqliteTransaction& transaction)
{
    return intercept<void>("rollback", rollbackCommand, [&]() -> DbResult<void> { return transaction.rollback(); });
}
