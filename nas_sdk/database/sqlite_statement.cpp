/*
 * Wraps a prepared statement: values go in through bind(), step() moves to a row, and the column
 * functions read that row. step() records in hasRow_ whether a row is current, and the value reads
 * check it through readable(), so a read before the first step or after the last row gives an
 * empty result. To run a statement again, call reset() before binding: SQLite refuses a bind on a
 * statement that has been stepped and not reset.
 */
#include "nas_sdk/database/sqlite_statement.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace {

// SQLITE_TRANSIENT without its C cast: SQLite copies the bound bytes before the call returns.
sqlite3_destructor_type transientCopy()
{
    return reinterpret_cast<sqlite3_destructor_type>(static_cast<std::intptr_t>(-1));
}

} // namespace

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

SqliteStatement::SqliteStatement(sqlite3* connection, sqlite3_stmt* statement)
    : connection_(connection)
    , statement_(statement)
{
}

SqliteError SqliteStatement::errorOf(int resultCode) const
{
    return SqliteError::of(connection_, resultCode);
}

SqliteResult<void> SqliteStatement::bind(int index, const SqlValue& value)
{
    sqlite3_stmt* statement = statement_.get();
    int resultCode = SQLITE_OK;
    switch (value.type()) {
    case SqlValue::Type::null:
        resultCode = sqlite3_bind_null(statement, index);
        break;
    case SqlValue::Type::integer:
        resultCode = sqlite3_bind_int64(statement, index, *value.integer());
        break;
    case SqlValue::Type::real:
        resultCode = sqlite3_bind_double(statement, index, *value.real());
        break;
    case SqlValue::Type::text: {
        // These bytes live only until the end of this case, so SQLite has to make its own copy.
        const QByteArray utf8 = value.text()->toUtf8();
        resultCode = sqlite3_bind_text64(statement, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                         transientCopy(), SQLITE_UTF8);
        break;
    }
    case SqlValue::Type::blob: {
        const QByteArray& bytes = *value.blob();
        // A null pointer would bind NULL: an empty blob is bound as a zero-length blob.
        resultCode = bytes.isEmpty()
            ? sqlite3_bind_zeroblob(statement, index, 0)
            : sqlite3_bind_blob64(statement, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                  transientCopy());
        break;
    }
    }
    if (resultCode != SQLITE_OK) {
        return errorOf(resultCode);
    }
    return {};
}

// Stops at the first failure. With fewer values than parameters the rest keep what they had, NULL
// on a fresh statement; with more, the first surplus value fails with SQLITE_RANGE.
SqliteResult<void> SqliteStatement::bindAll(std::span<const SqlValue> values)
{
    int index = 1;
    for (const SqlValue& value : values) {
        if (auto bound = bind(index++, value); !bound) {
            return bound;
        }
    }
    return {};
}

SqliteResult<bool> SqliteStatement::step()
{
    const int resultCode = sqlite3_step(statement_.get());
    // Set before the outcome is examined, so a finished or failed step also closes the column
    // reads.
    hasRow_ = resultCode == SQLITE_ROW;
    if (resultCode == SQLITE_ROW) {
        return true;
    }
    if (resultCode == SQLITE_DONE) {
        return false;
    }
    return errorOf(resultCode);
}

SqliteResult<void> SqliteStatement::run()
{
    for (;;) {
        auto stepped = step();
        if (!stepped) {
            return std::move(stepped).error();
        }
        if (!stepped.value()) {
            return {};
        }
    }
}

void SqliteStatement::reset()
{
    hasRow_ = false;
    // The code of reset repeats the last step's failure, which that step already reported.
    sqlite3_reset(statement_.get());
    // sqlite3_reset keeps the bindings, so without this a later run could see old values.
    sqlite3_clear_bindings(statement_.get());
}

int SqliteStatement::parameterCount() const
{
    return sqlite3_bind_parameter_count(statement_.get());
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(statement_.get());
}

QString SqliteStatement::columnName(int column) const
{
    if (column < 0 || column >= columnCount()) {
        return {};
    }
    const char* name = sqlite3_column_name(statement_.get(), column);
    return name == nullptr ? QString() : QString::fromUtf8(name);
}

std::optional<int> SqliteStatement::columnIndex(std::string_view name) const
{
    const int count = columnCount();
    for (int column = 0; column < count; ++column) {
        const char* columnName = sqlite3_column_name(statement_.get(), column);
        if (columnName != nullptr && name == columnName) {
            return column;
        }
    }
    return std::nullopt;
}

// Finds a column by its two-part name, trying the hint before a scan from the left. With two
// columns named "u.id" at 0 and 3, a hint of 3 gives 3 and a hint of 1 gives 0.
std::optional<int> SqliteStatement::columnIndex(std::string_view prefix, std::string_view name, int hint) const
{
    const auto named = [this, prefix, name](int column) {
        const char* columnName = sqlite3_column_name(statement_.get(), column);
        if (columnName == nullptr) {
            return false;
        }
        const std::string_view text(columnName);
        if (prefix.empty()) {
            return text == name;
        }
        // The size test comes first: it keeps text[prefix.size()] in range and lets no character
        // count for both parts. For prefix u and name id the size must be 1 + 1 + 2 = 4, so
        // "u.xid" fails at once.
        return text.size() == prefix.size() + 1 + name.size() && text.starts_with(prefix) && text[prefix.size()] == '.'
               && text.ends_with(name);
    };
    const int count = columnCount();
    // A negative hint or one past the last column is skipped before named() sees it, and the scan
    // decides.
    if (hint >= 0 && hint < count && named(hint)) {
        return hint;
    }
    for (int column = 0; column < count; ++column) {
        if (named(column)) {
            return column;
        }
    }
    return std::nullopt;
}

SqlValue::Type SqliteStatement::columnType(int column) const
{
    if (!readable(column)) {
        return SqlValue::Type::null;
    }
    // SQLite defines this type only until the value is converted, so ask for it before
    // columnText() or the like.
    switch (sqlite3_column_type(statement_.get(), column)) {
    case SQLITE_INTEGER:
        return SqlValue::Type::integer;
    case SQLITE_FLOAT:
        return SqlValue::Type::real;
    case SQLITE_TEXT:
        return SqlValue::Type::text;
    case SQLITE_BLOB:
        return SqlValue::Type::blob;
    default:
        return SqlValue::Type::null;
    }
}

qint64 SqliteStatement::columnInt64(int column) const
{
    // SQLite converts other types: a text '42' reads as 42 and NULL as 0, so check isNull() where
    // the difference matters.
    return readable(column) ? sqlite3_column_int64(statement_.get(), column) : 0;
}

double SqliteStatement::columnDouble(int column) const
{
    return readable(column) ? sqlite3_column_double(statement_.get(), column) : 0.0;
}

QString SqliteStatement::columnText(int column) const
{
    if (!readable(column)) {
        return {};
    }
    // Text first, then its size, as SQLite asks.
    const unsigned char* text = sqlite3_column_text(statement_.get(), column);
    // The size counts UTF-8 bytes, not characters, which is what fromUtf8 expects.
    const int size = sqlite3_column_bytes(statement_.get(), column);
    return text == nullptr ? QString() : QString::fromUtf8(reinterpret_cast<const char*>(text), size);
}

QByteArray SqliteStatement::columnBlob(int column) const
{
    if (!readable(column)) {
        return {};
    }
    const void* bytes = sqlite3_column_blob(statement_.get(), column);
    const int size = sqlite3_column_bytes(statement_.get(), column);
    // SQLite gives a null pointer for an empty blob as well as for NULL; columnValue() tells them
    // apart by asking the type first. The bytes are copied, because SQLite's pointer does not
    // outlast the next step or reset.
    return bytes == nullptr ? QByteArray() : QByteArray(static_cast<const char*>(bytes), size);
}

SqlValue SqliteStatement::columnValue(int column) const
{
    switch (columnType(column)) {
    case SqlValue::Type::null:
        return {};
    case SqlValue::Type::integer:
        return columnInt64(column);
    case SqlValue::Type::real:
        return columnDouble(column);
    case SqlValue::Type::text:
        return columnText(column);
    case SqlValue::Type::blob:
        return columnBlob(column);
    }
    return {};
}

QString SqliteStatement::sql() const
{
    // The text keeps its parameter marks; bound values do not appear in it.
    const char* text = sqlite3_sql(statement_.get());
    return text == nullptr ? QString() : QString::fromUtf8(text);
}
