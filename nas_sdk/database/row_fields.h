#pragma once

#include "nas_sdk/database/column_codec.h"
#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/sql_text.h"
#include "nas_sdk/database/sqlite_statement.h"
#include "nas_sdk/database/table_definition.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// The operations that every row record and partial row shares, written once over the row's
// field list. A row type `Row` has:
//   static constexpr std::string_view typeName;   its name in the text form
//   static constexpr std::array<const ColumnDefinition*, N> columns;   the column of each field
//   tie() and tie() const: its fields, in the same order, as a tuple of references.
// A record's fields hold values; a partial row's fields are std::optional (absent or present).
namespace RowFields {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// A schema constant (field, column or type name) as a QString.
inline QString nameText(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Calls visit(column, field) for every field in order.
template <class Row, class Visit>
void forEach(Row& row, Visit&& visit)
{
    using Plain = std::remove_cvref_t<Row>;
    auto fields = row.tie();
    constexpr std::size_t count = std::tuple_size_v<decltype(fields)>;
    static_assert(count == Plain::columns.size(), "every field needs its column");
    [&]<std::size_t... index>(std::index_sequence<index...>) {
        (visit(*Plain::columns[index], std::get<index>(fields)), ...);
    }(std::make_index_sequence<count> {});
}

// "TypeName(field: value, ...)"; a partial row's absent fields show as "absent".
template <class Row>
QString text(const Row& row)
{
    QStringList parts;
    forEach(row, [&parts](const ColumnDefinition& column, const auto& field) {
        QString value;
        if constexpr (IsOptional<std::remove_cvref_t<decltype(field)>>::value) {
            value = field ? ColumnCodec::textOf(*field) : QStringLiteral("absent");
        } else {
            value = ColumnCodec::textOf(field);
        }
        parts.append(nameText(column.field) + QStringLiteral(": ") + value);
    });
    return nameText(Row::typeName) + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The boost/Qt combine step.
constexpr std::size_t combine(std::size_t seed, std::size_t hash) noexcept
{
    return seed ^ (hash + 0x9e3779b9U + (seed << 6U) + (seed >> 2U));
}

// A hash over all fields in order (an absent field hashes apart from every value).
template <class Row>
std::size_t hash(const Row& row, std::size_t seed)
{
    forEach(row, [&seed](const ColumnDefinition&, const auto& field) {
        if constexpr (IsOptional<std::remove_cvref_t<decltype(field)>>::value) {
            seed = combine(seed, field ? combine(1, ColumnCodec::hashOf(*field)) : 0);
        } else {
            seed = combine(seed, ColumnCodec::hashOf(field));
        }
    });
    return seed;
}

// The stored values of the row, in column order: every written column of a record (never a
// generated one), or the present fields of a partial row.
template <class Row>
std::vector<ColumnValue> columns(const Row& row)
{
    std::vector<ColumnValue> values;
    forEach(row, [&values](const ColumnDefinition& column, const auto& field) {
        if (column.generated) {
            return;
        }
        if constexpr (IsOptional<std::remove_cvref_t<decltype(field)>>::value) {
            if (field) {
                values.push_back(ColumnValue {column.name, ColumnCodec::toSql(*field)});
            }
        } else {
            values.push_back(ColumnValue {column.name, ColumnCodec::toSql(field)});
        }
    });
    return values;
}

// Builds a record from the current row of `statement`: each column is looked up by its name,
// or by "<prefix>.<name>" when a prefix is given (a table under an alias or in a join). Fails
// when a column is missing, NULL, or holds a value its field cannot take.
template <class Record>
DbResult<Record> map(const SqliteStatement& statement, std::string_view prefix = {})
{
    Record record;
    std::optional<DatabaseError> failure;
    // Where the next column is looked for first: just after the last one found.
    int hint = 0;
    forEach(record, [&](const ColumnDefinition& column, auto& field) {
        if (failure) {
            return;
        }
        const auto fail = [&](const QString& reason) {
            const std::string key = prefix.empty() ? std::string(column.name) : std::string(prefix) + '.' + std::string(column.name);
            failure = DatabaseError(DatabaseError::Kind::unreadableRow, reason + QStringLiteral(" in column ")
                                        + nameText(key) + QStringLiteral(" of ") + nameText(Record::typeName));
        };
        const std::optional<int> index = statement.columnIndex(prefix, column.name, hint);
        if (!index) {
            fail(QStringLiteral("Missing value"));
            return;
        }
        hint = *index + 1;
        const SqlValue stored = statement.columnValue(*index);
        if (stored.isNull()) {
            fail(QStringLiteral("NULL"));
        } else if (!ColumnCodec::fromSql(stored, field)) {
            // Only numbers are shown: a text may be user_info, which holds the session id.
            const bool number = stored.type() == SqlValue::Type::integer || stored.type() == SqlValue::Type::real;
            fail(QStringLiteral("Unreadable value ") + (number ? stored.toString() : QStringLiteral("(text or blob)")));
        }
    });
    if (failure) {
        return std::move(*failure);
    }
    return record;
}

// Verifies a partial row before it is written. For an insert, every column that an insert
// needs must be present, except the converted ones (record, enumerations), which SQLite's
// NOT NULL refuses instead. An update is never refused here.
template <class Companion>
DbResult<void> validateIntegrity(const Companion& row, bool isInserting)
{
    if (!isInserting) {
        return {};
    }
    QStringList missing;
    forEach(row, [&missing](const ColumnDefinition& column, const auto& field) {
        if (column.requiredOnInsert && !column.converted && !field.has_value()) {
            missing.append(nameText(column.field));
        }
    });
    if (missing.isEmpty()) {
        return {};
    }
    return DatabaseError(DatabaseError::Kind::invalidData, QStringLiteral("An insert into ") + nameText(Companion::table.name)
                                                               + QStringLiteral(" needs ") + missing.join(QStringLiteral(", ")));
}

} // namespace RowFields
