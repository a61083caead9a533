#pragma once

#include "nas_sdk/log/redaction.h"
#include "nas_sdk/struct/field_readers.h"
#include "nas_sdk/struct/json_text.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <span>
#include <variant>

// The field tables of the value records that copy their JSON into typed fields (SdkUserInfo,
// SdkDeviceInfo, SdkLoginInfo ...). Each record lists its scalar fields once, in declaration
// order, with JSON key and field name; reading, writing, text form and hashing walk that list,
// so the four can never disagree about which fields a record has or in which order.
namespace ValueRecordFields {

using Json = nlohmann::ordered_json;

template <class Record>
using Member = std::variant<QString Record::*, qint64 Record::*, bool Record::*>;

template <class Record>
struct Field {
    const char* key;   // the JSON key
    const char* name;  // the field name shown in the text form
    Member<Record> member;
    bool secret = false; // masked in the text form, which goes to logs
};

template <class Record>
using Fields = std::span<const Field<Record>>;

// Mixes one more hash into a running hash (the boost/Qt combine step).
constexpr std::size_t combine(std::size_t seed, std::size_t hash) noexcept
{
    return seed ^ (hash + 0x9e3779b9U + (seed << 6U) + (seed >> 2U));
}

inline QString textOf(const QString& value) { return value; }
inline QString textOf(qint64 value) { return QString::number(value); }
inline QString textOf(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

inline void readInto(const Json& map, const char* key, QString& target) { target = FieldReaders::stringReader(map, key); }
inline void readInto(const Json& map, const char* key, qint64& target) { target = FieldReaders::intReader(map, key); }
inline void readInto(const Json& map, const char* key, bool& target) { target = FieldReaders::boolReader(map, key); }

inline Json toJsonValue(const QString& value) { return value.toStdString(); }
inline Json toJsonValue(qint64 value) { return value; }
inline Json toJsonValue(bool value) { return value; }

// Reads every listed field of `record` from `map` with the lenient field readers.
template <class Record>
void read(const Json& map, Record& record, Fields<Record> fields)
{
    for (const auto& field : fields) {
        std::visit([&](auto member) { readInto(map, field.key, record.*member); }, field.member);
    }
}

// Appends every listed field to the JSON object `object`, in list order.
template <class Record>
void write(Json& object, const Record& record, Fields<Record> fields)
{
    for (const auto& field : fields) {
        std::visit([&](auto member) { object[field.key] = toJsonValue(record.*member); }, field.member);
    }
}

// Adds "name: value" for every listed field to `parts`; the caller joins them with ", ".
// Secret fields show only their masked form, since text forms go to logs.
template <class Record>
void appendText(QStringList& parts, const Record& record, Fields<Record> fields)
{
    for (const auto& field : fields) {
        const QString value = std::visit([&](auto member) { return textOf(record.*member); }, field.member);
        parts.append(QLatin1StringView(field.name) + QStringLiteral(": ")
                     + (field.secret ? Redaction::mask(value) : value));
    }
}

// "<prefix>" + the parts joined by ", " + ")", the common shape of the records' text forms.
inline QString joinText(const QString& prefix, const QStringList& parts)
{
    return prefix + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// True when every listed field of the two records is equal.
template <class Record>
bool equal(const Record& left, const Record& right, Fields<Record> fields)
{
    for (const auto& field : fields) {
        const bool same = std::visit([&](auto member) { return left.*member == right.*member; }, field.member);
        if (!same) {
            return false;
        }
    }
    return true;
}

// The hash of every listed field in list order, mixed into `seed`.
template <class Record>
std::size_t hash(const Record& record, Fields<Record> fields, std::size_t seed)
{
    for (const auto& field : fields) {
        seed = combine(seed, std::visit([&](auto member) { return qHash(record.*member, 0); }, field.member));
    }
    return seed;
}

// The start of a record's hash: its type name mixed into the caller's seed.
inline std::size_t typeSeed(const char* typeName, std::size_t seed)
{
    return combine(seed, qHash(QLatin1StringView(typeName), 0));
}

// Fails the read with SdkFormatError when `map` holds a `runtimeType` that is neither missing,
// null nor text; the records read it to this rule and otherwise ignore it.
void requireTextTag(const Json& map);

// The whole life of a record with one field table: read from JSON (the tag checked first),
// written to a JSON object, printed as "<prefix>name: value, ...)", hashed with its type name.
template <class Record>
Record readRecord(const Json& map, Fields<Record> fields)
{
    requireTextTag(map);
    Record record;
    read(map, record, fields);
    return record;
}

template <class Record>
Json toJsonObject(const Record& record, Fields<Record> fields)
{
    auto object = Json::object();
    write(object, record, fields);
    return object;
}

template <class Record>
QString textForm(const QString& prefix, const Record& record, Fields<Record> fields)
{
    QStringList parts;
    appendText(parts, record, fields);
    return joinText(prefix, parts);
}

template <class Record>
std::size_t hashRecord(const char* typeName, const Record& record, Fields<Record> fields, std::size_t seed)
{
    return hash(record, fields, typeSeed(typeName, seed));
}

} // namespace ValueRecordFields
