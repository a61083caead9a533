/*
 * Builds statement text and the matching value list from the same column span. Placeholders and
 * values pair up by position only, so callers must pass both builders the same columns in the same
 * order.
 */
#include "nas_sdk/database/sql_text.h"

namespace SqlText {

// For example, a"b becomes "a""b". The reserve covers the outer quotes; a doubled one may make the
// text grow.
std::string quoted(std::string_view identifier)
{
    std::string text;
    text.reserve(identifier.size() + 2);
    text += '"';
    for (const char c : identifier) {
        if (c == '"') {
            text += '"';
        }
        text += c;
    }
    text += '"';
    return text;
}

std::string inPlaceholders(std::size_t count)
{
    std::string text = "(";
    for (std::size_t index = 0; index < count; ++index) {
        text += index == 0 ? "?" : ", ?";
    }
    text += ')';
    return text;
}

std::string insertInto(std::string_view table, std::span<const ColumnValue> columns, Conflict conflict)
{
    std::string text = conflict == Conflict::ignore ? "INSERT OR IGNORE INTO " : "INSERT INTO ";
    text += quoted(table);
    // SQLite's grammar has no empty column list, so an insert without columns needs this form.
    if (columns.empty()) {
        return text + " DEFAULT VALUES";
    }
    text += " (";
    for (std::size_t index = 0; index < columns.size(); ++index) {
        if (index > 0) {
            text += ", ";
        }
        text += quoted(columns[index].column);
    }
    text += ") VALUES ";
    return text + inPlaceholders(columns.size());
}

// Gives an empty text for no columns, which cannot follow SET; callers need at least one. Values
// for a later WHERE clause are bound after these.
std::string setClause(std::span<const ColumnValue> columns)
{
    std::string text;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        if (index > 0) {
            text += ", ";
        }
        text += quoted(columns[index].column) + " = ?";
    }
    return text;
}

std::vector<SqlValue> valuesOf(std::span<const ColumnValue> columns)
{
    std::vector<SqlValue> values;
    values.reserve(columns.size());
    for (const ColumnValue& column : columns) {
        values.push_back(column.value);
    }
    return values;
}

} // namespace SqlText
