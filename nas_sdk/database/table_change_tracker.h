#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

// Collects the names of the tables that committed transactions changed, from SQLite's update,
// commit and rollback hooks, for the watched queries that re-run when their tables change.
//
// A row change adds its table to the open transaction's set; a commit moves that set to the
// committed ones; a rollback drops it. The hooks only move names between sets and never touch the
// connection; the reader asks after the statement or transaction has returned.
//
// Cascaded deletes are seen (SQLite reports each deleted row). A "DELETE FROM t" without WHERE
// is not: SQLite then truncates without reporting rows, so such statements are written with
// "WHERE true". A commit that fails after its hook ran may leave its tables reported: a spare
// re-run of a watched query, never a missed one.
class TableChangeTracker {
public:
    TableChangeTracker() = default;
    TableChangeTracker(const TableChangeTracker&) = delete;
    TableChangeTracker& operator=(const TableChangeTracker&) = delete;
    ~TableChangeTracker() = default;

    // Registers the three hooks on the connection; this object must outlive the registration.
    void install(sqlite3* connection);
    // Removes the hooks again.
    static void uninstall(sqlite3* connection);

    // The tables changed by the most recently committed transaction.
    const QSet<QString>& lastCommittedTables() const { return lastCommitted_; }
    // The tables changed by every transaction committed since the previous call; empties them.
    QSet<QString> takeCommittedTables() { return std::exchange(committed_, {}); }

    // Also keeps the ids of the rows of `table` that were inserted or updated, up to `limit` per
    // transaction; a deletion or more rows than that make them unknown.
    void recordRowsOf(const QString& table, std::size_t limit);
    // The rows of that table changed by the transactions committed since the previous call
    // (empty when none), or nothing when they are unknown; empties them.
    std::optional<std::vector<qint64>> takeCommittedRows();

private:
    static void onUpdate(void* tracker, int operation, const char* database, const char* table, long long rowId);
    static int onCommit(void* tracker);
    static void onRollback(void* tracker);

    QSet<QString> pending_;
    QSet<QString> lastCommitted_;
    QSet<QString> committed_;

    // The rows of the recorded table (when rowTable_ is set); nothing once unknown.
    QByteArray rowTable_;
    std::size_t rowLimit_ = 0;
    std::optional<std::vector<qint64>> pendingRows_ = std::vector<qint64> {};
    std::optional<std::vector<qint64>> committedRows_ = std::vector<qint64> {};
};
