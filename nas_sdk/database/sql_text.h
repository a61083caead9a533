#pragma once

#include "nas_sdk/database/sql_value.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One column of an insert or update with the value it is written with. The column name is one of
// the schema's constants, never a text from outside.
struct ColumnValue {
    std::string_view column;
    SqlValue value;

    bool operator==(const ColumnValue&) const = default;
};

// Builders of SQL text. Identifiers come from the schema's constants; values are never written
// into the text, only their "?" placeholders.
namespace SqlText {

// The identifier in double quotes, any double quote in it doubled.
std::string quoted(std::string_view identifier);
// "(?, ?, ?)" for three values; "()" for none, which SQLite reads as an empty list (IN () is
// false). SQLite accepts at most 32766 parameters in one statement.
std::string inPlaceholders(std::size_t count);

// How an insert treats a row that breaks a UNIQUE constraint.
enum class Conflict { fail, ignore };

// INSERT [OR IGNORE] INTO "table" ("a", "b") VALUES (?, ?), or DEFAULT VALUES without columns.
std::string insertInto(std::string_view table, std::span<const ColumnValue> columns, Conflict conflict = Conflict::fail);
// "a" = ?, "b" = ? for the SET clause of an update.
std::string setClause(std::span<const ColumnValue> columns);
// The values of `columns` in order, for binding after the text above.
std::vector<SqlValue> valuesOf(std::span<const ColumnValue> columns);

} // namespace SqlText
