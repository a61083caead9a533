#pragma once

#include "nas_sdk/database/sql_value.h"
#include "nas_sdk/database/sqlite_error.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement of a SqliteConnection, finalized when destroyed. Values are bound as
// parameters (1-based, as in SQLite); columns are read 0-based from the current row.
//
// Column reads outside a row or outside the column range give NULL (or 0, the empty text), never
// undefined behaviour. A statement may outlive its connection: the handle then stays valid until
// the last statement is finalized.
class SqliteStatement {
public:
    SqliteStatement(SqliteStatement&&) noexcept = default;
    SqliteStatement& operator=(SqliteStatement&&) noexcept = default;
    ~SqliteStatement() = default;

    SqliteResult<void> bind(int index, const SqlValue& value);
    // Binds `values` to the parameters 1, 2, ... in order.
    SqliteResult<void> bindAll(std::span<const SqlValue> values);
    // Steps once: true when a row is ready to be read, false when the statement is done.
    SqliteResult<bool> step();
    // Steps until the statement is done, passing over any rows.
    SqliteResult<void> run();
    // Makes the statement ready to run again, with every parameter back to NULL.
    void reset();

    int parameterCount() const;
    int columnCount() const;
    QString columnName(int column) const;
    // The first column with exactly this name, or nothing.
    std::optional<int> columnIndex(std::string_view name) const;
    // The column named "<prefix>.<name>" (just `name` without a prefix), looked at first at
    // `hint`: a row read in its columns' order finds each one at the first look.
    std::optional<int> columnIndex(std::string_view prefix, std::string_view name, int hint) const;

    SqlValue::Type columnType(int column) const;
    bool isNull(int column) const { return columnType(column) == SqlValue::Type::null; }
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    QString columnText(int column) const;
    QByteArray columnBlob(int column) const;
    // The value of the column in its stored type.
    SqlValue columnValue(int column) const;

    // The SQL text the statement was prepared from.
    QString sql() const;

private:
    friend class SqliteConnection;
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };

    SqliteStatement(sqlite3* connection, sqlite3_stmt* statement);
    bool readable(int column) const { return hasRow_ && column >= 0 && column < columnCount(); }
    SqliteError errorOf(int resultCode) const;

    sqlite3* connection_;
    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
    bool hasRow_ = false;
};
