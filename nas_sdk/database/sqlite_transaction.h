#pragma once

#include "nas_sdk/database/sqlite_error.h"

class SqliteConnection;

// A transaction on a connection that rolls back when the guard ends without a successful
// commit, on every path out of the scope. Transactions do not nest: a BEGIN while one is open
// fails. The connection must outlive the guard and must not be moved while it is open.
class SqliteTransaction {
public:
    // BEGIN IMMEDIATE takes the write lock at once, so a writing transaction never fails half-way
    // for want of it; deferred suits a transaction that only reads.
    enum class Mode { deferred, immediate };

    static SqliteResult<SqliteTransaction> begin(SqliteConnection& connection, Mode mode = Mode::immediate);

    SqliteTransaction(SqliteTransaction&& other) noexcept;
    SqliteTransaction& operator=(SqliteTransaction&&) = delete;
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction();

    // On success the guard is done. On failure the transaction may still be open (SQLite keeps
    // it after SQLITE_BUSY) or already rolled back by SQLite (after SQLITE_FULL, for example);
    // either way the guard rolls back what is left when it ends.
    SqliteResult<void> commit();
    SqliteResult<void> rollback();

    bool isOpen() const { return connection_ != nullptr; }

private:
    explicit SqliteTransaction(SqliteConnection& connection) : connection_(&connection) {}

    SqliteConnection* connection_;
};
