#pragma once

#include "nas_sdk/database/sql_value.h"
#include "nas_sdk/database/sqlite_error.h"
#include "nas_sdk/database/sqlite_statement.h"
#include "nas_sdk/database/statement_cache.h"
#include "nas_sdk/database/table_change_tracker.h"

#include <QString>

#include <sqlite3.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

struct SqliteOpenOptions {
    // sqlite3_open_v2 flags; read-write and create by default.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // How long a statement waits for a lock held by another connection before SQLITE_BUSY.
    std::chrono::milliseconds busyTimeout {5000};
};

// One SQLite connection, closed when destroyed. Opening sets what every connection of this
// program relies on: extended result codes, the busy time-out, foreign keys on, the change
// tracker's hooks, and (once per process, before the first connection) the system's temporary
// folder as SQLite's folder for temporary files. The journal mode is set apart
// (useWriteAheadLog), because switching to WAL writes the file, and the schema check looks at a
// file before it may write it.
//
// Failures are values (SqliteResult), carrying SQLite's extended result code and message; no
// call throws for a SQLite error. Statement texts come from constants of the code; every value
// is bound as a parameter.
//
// A connection is used by one thread at a time (the database worker owns it).
class SqliteConnection {
public:
    static SqliteResult<SqliteConnection> open(const QString& path, const SqliteOpenOptions& options = {});

    SqliteConnection(SqliteConnection&&) noexcept = default;
    SqliteConnection& operator=(SqliteConnection&& other) noexcept;
    ~SqliteConnection();

    // Runs one or more statements without parameters.
    SqliteResult<void> execute(std::string_view sql);
    // Prepares exactly one statement; SQL after it other than white space and ';' is refused.
    SqliteResult<SqliteStatement> prepare(std::string_view sql);
    // The same, kept in the connection's cache for the next run of the same text (prepared
    // once, as a long-lived statement): the statement comes back reset and unbound.
    SqliteResult<CachedStatement> prepareCached(std::string_view sql);
    // How many statements the cache keeps at most.
    static constexpr std::size_t statementCacheCapacity = 64;
    // Prepares one statement, binds `arguments` and runs it to the end.
    SqliteResult<void> run(std::string_view sql, std::span<const SqlValue> arguments = {});
    SqliteResult<void> run(std::string_view sql, std::initializer_list<SqlValue> arguments)
    {
        return run(sql, std::span<const SqlValue>(arguments.begin(), arguments.size()));
    }
    // run() without arguments through the statement cache, for the texts run over and over
    // (a transaction's BEGIN and COMMIT).
    SqliteResult<void> runCached(std::string_view sql);
    // The first column of the first row, or nothing when there is no row.
    SqliteResult<std::optional<SqlValue>> queryValue(std::string_view sql, std::span<const SqlValue> arguments = {});

    qint64 lastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    qint64 changes() const;
    // True between BEGIN and its COMMIT or ROLLBACK.
    bool inTransaction() const;

    // SQLite's user version of the main database (the schema version).
    SqliteResult<int> userVersion();
    SqliteResult<void> setUserVersion(int version);

    // WAL journal with synchronous=NORMAL: readers never wait for the writer, and a commit costs
    // no fsync of the database file.
    SqliteResult<void> useWriteAheadLog();

    // The tables of committed transactions, for watched queries.
    const TableChangeTracker& changeTracker() const { return *tracker_; }
    TableChangeTracker& changeTracker() { return *tracker_; }

    sqlite3* handle() const { return handle_.get(); }

    // Makes the system's temporary folder SQLite's folder for temporary files; the first call
    // in the process does it, later calls do nothing. open() calls it.
    static void useSystemTemporaryFolder();

private:
    struct Closer {
        void operator()(sqlite3* connection) const;
    };

    SqliteConnection(std::unique_ptr<sqlite3, Closer> handle, std::unique_ptr<TableChangeTracker> tracker);
    SqliteResult<void> configure(const SqliteOpenOptions& options);
    SqliteError errorOf(int resultCode) const;
    SqliteResult<SqliteStatement> prepare(std::string_view sql, unsigned int flags);

    // Declared first so that it is destroyed after the connection is closed.
    std::unique_ptr<TableChangeTracker> tracker_;
    std::unique_ptr<sqlite3, Closer> handle_;
    // Its own allocation, so that the statements lent out keep it when the connection moves.
    std::unique_ptr<StatementCache> statements_ = std::make_unique<StatementCache>(statementCacheCapacity);
};
