#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>

enum class SqlType { integer, text, real };

// One column of a table: everything its create statement and its readers and writers need.
struct ColumnDefinition {
    std::string_view name;  // SQL column name
    std::string_view field; // field name of the row record and partial row
    SqlType type = SqlType::integer;
    bool requiredOnInsert = false;
    // The DEFAULT literal of the create statement ("0", "''", "0.0", "'0.00'"), or empty.
    std::string_view columnDefault;
    // "PRIMARY KEY AUTOINCREMENT", a CHECK or a REFERENCES clause; for a generated column the
    // whole definition after the type.
    std::string_view constraint;
    bool generated = false;
    // Read and written through a converter (record, enumeration, status); such a column is left
    // to SQLite's NOT NULL when an insert lacks it.
    bool converted = false;
};

// A table: its name, its columns in order, and its keys.
struct TableDefinition {
    std::string_view name;
    std::span<const ColumnDefinition> columns;
    // The primary key's columns; written as a table constraint only when no column is an
    // AUTOINCREMENT key.
    std::span<const std::string_view> primaryKey;
    // The columns of the table's UNIQUE constraint, if it has one.
    std::span<const std::string_view> uniqueKey;

    const ColumnDefinition* column(std::string_view columnName) const;
};

struct IndexDefinition {
    std::string_view name;
    std::string_view createStatement;
};

// A table or an index of a schema, in the order a new file creates them.
using SchemaEntity = std::variant<const TableDefinition*, const IndexDefinition*>;

// CREATE TABLE IF NOT EXISTS "name" ("col" TYPE NOT NULL ..., PRIMARY KEY (...), UNIQUE (...));
std::string createTableStatement(const TableDefinition& table);
// The create statement of a table or an index.
std::string createStatement(const SchemaEntity& entity);
std::string_view nameOf(const SchemaEntity& entity);

// The columns of `columns` that are written (every one but generated columns), as pointers in
// column order; `count` must be their number, which the compiler checks.
template <std::size_t count, std::size_t total>
constexpr std::array<const ColumnDefinition*, count> writableColumns(const std::array<ColumnDefinition, total>& columns)
{
    std::array<const ColumnDefinition*, count> writable {};
    std::size_t next = 0;
    for (const ColumnDefinition& column : columns) {
        if (!column.generated) {
            writable.at(next++) = &column; // out of range fails the constant evaluation
        }
    }
    if (next != count) {
        throw "the count does not match the table's writable columns";
    }
    return writable;
}

// Every column of `columns` as pointers, in column order.
template <std::size_t total>
constexpr std::array<const ColumnDefinition*, total> allColumns(const std::array<ColumnDefinition, total>& columns)
{
    std::array<const ColumnDefinition*, total> all {};
    for (std::size_t index = 0; index < total; ++index) {
        all.at(index) = &columns.at(index);
    }
    return all;
}
