/*
 * Ties a database transaction to a scope: begin() starts one and returns a guard, whose destructor
 * rolls back what commit() or rollback() has not ended. The connection pointer doubles as the
 * state, null meaning that this guard has nothing left to end.
 */
#include "nas_sdk/database/sqlite_transaction.h"

#include "nas_sdk/database/sqlite_connection.h"
#include "nas_sdk/log/log.h"

#include <utility>

SqliteResult<SqliteTransaction> SqliteTransaction::begin(SqliteConnection& connection, Mode mode)
{
    if (auto begun = connection.runCached(mode == Mode::immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED"); !begun) {
        return std::move(begun).error();
    }
    return SqliteTransaction(connection);
}

// The source is left without a connection, so only one guard ends the transaction.
SqliteTransaction::SqliteTransaction(SqliteTransaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr))
{
}

SqliteTransaction::~SqliteTransaction()
{
    if (!isOpen()) {
        return;
    }
    if (auto rolledBack = rollback(); !rolledBack) {
        Log::e(QStringLiteral("Rolling back a transaction failed: ") + rolledBack.error().toString());
    }
}

SqliteResult<void> SqliteTransaction::commit()
{
    if (!isOpen()) {
        return SqliteError {SQLITE_MISUSE, QStringLiteral("the transaction has already ended")};
    }
    auto committed = connection_->runCached("COMMIT");
    // After a failed commit the pointer stays, so the caller can try again or let the destructor
    // roll back.
    if (committed) {
        connection_ = nullptr;
    }
    return committed;
}

SqliteResult<void> SqliteTransaction::rollback()
{
    // Cleared first, so the destructor does not repeat a failed ROLLBACK.
    SqliteConnection* connection = std::exchange(connection_, nullptr);
    // SQLite may already have rolled back on its own; a second ROLLBACK would fail.
    if (connection == nullptr || !connection->inTransaction()) {
        return {};
    }
    return connection->runCached("ROLLBACK");
}
