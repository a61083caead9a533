/*
 * Builds the SQL that creates a schema's tables and indexes from their definitions. A table's text
 * is put together from its columns in order, then its key clauses, while an index already carries
 * its finished statement. createStatement and nameOf pick the right form for whichever kind the
 * entity holds.
 */
#include "nas_sdk/database/table_definition.h"

#include "nas_sdk/database/sql_text.h"

#include <algorithm>

namespace {

const char* typeName(SqlType type)
{
    switch (type) {
    case SqlType::integer:
        return "INTEGER";
    case SqlType::text:
        return "TEXT";
    case SqlType::real:
        return "REAL";
    }
    return "";
}

std::string columnDefinition(const ColumnDefinition& column)
{
    std::string text = SqlText::quoted(column.name) + ' ' + typeName(column.type);
    // A generated column's constraint is its whole definition after the type, so NOT NULL and
    // DEFAULT are not added.
    if (column.generated) {
        return text + ' ' + std::string(column.constraint);
    }
    // For an integer column with default "0" and no constraint, the name is followed by INTEGER
    // NOT NULL DEFAULT 0.
    text += " NOT NULL";
    if (!column.columnDefault.empty()) {
        text += " DEFAULT " + std::string(column.columnDefault);
    }
    if (!column.constraint.empty()) {
        text += ' ' + std::string(column.constraint);
    }
    return text;
}

// Two columns a and b give both quoted names in parentheses, parted by a comma. An empty list
// would give "()", so createTableStatement checks for that first.
std::string keyList(std::span<const std::string_view> columns)
{
    std::string text = "(";
    for (std::size_t index = 0; index < columns.size(); ++index) {
        if (index > 0) {
            text += ", ";
        }
        text += SqlText::quoted(columns[index]);
    }
    return text + ')';
}

bool hasAutoIncrementKey(const TableDefinition& table)
{
    return std::any_of(table.columns.begin(), table.columns.end(), [](const ColumnDefinition& column) {
        return column.constraint.find("AUTOINCREMENT") != std::string_view::npos;
    });
}

} // namespace

const ColumnDefinition* TableDefinition::column(std::string_view columnName) const
{
    const auto found = std::find_if(columns.begin(), columns.end(),
                                    [columnName](const ColumnDefinition& column) { return column.name == columnName; });
    // The pointer leads into the array behind the `columns` span and is valid only as long as that
    // array.
    return found == columns.end() ? nullptr : &*found;
}

std::string createTableStatement(const TableDefinition& table)
{
    std::string text = "CREATE TABLE IF NOT EXISTS " + SqlText::quoted(table.name) + " (";
    for (std::size_t index = 0; index < table.columns.size(); ++index) {
        if (index > 0) {
            text += ", ";
        }
        text += columnDefinition(table.columns[index]);
    }
    // SQLite accepts one primary key per table, and an AUTOINCREMENT column has already declared
    // it in its own definition.
    if (!table.primaryKey.empty() && !hasAutoIncrementKey(table)) {
        text += ", PRIMARY KEY " + keyList(table.primaryKey);
    }
    if (!table.uniqueKey.empty()) {
        text += ", UNIQUE " + keyList(table.uniqueKey);
    }
    return text + ");";
}

std::string createStatement(const SchemaEntity& entity)
{
    // The variant holds pointers, so get_if yields a pointer to a pointer, hence the double
    // dereference.
    if (const auto* table = std::get_if<const TableDefinition*>(&entity)) {
        return createTableStatement(**table);
    }
    return std::string(std::get<const IndexDefinition*>(entity)->createStatement);
}

std::string_view nameOf(const SchemaEntity& entity)
{
    if (const auto* table = std::get_if<const TableDefinition*>(&entity)) {
        return (*table)->name;
    }
    return std::get<const IndexDefinition*>(entity)->name;
}
