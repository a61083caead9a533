/*
 * Translates the values held in database rows between their C++ types and SqlValue, and gives each
 * a printed form and a hash. The argument's type picks the overload, and the two directions must
 * stay matched: what toSql writes, fromSql of the same type has to accept. Three enumerations
 * share positionFromSql, while statuses go through JobStatusConverter. textOf and hashOf work on
 * the C++ value rather than the stored form, so detail that storage drops, such as milliseconds,
 * still counts there.
 */
#include "nas_sdk/database/column_codec.h"

#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/util/json_depth.h"

#include <nlohmann/json.hpp>

#include <QHashFunctions>

#include <limits>
#include <string>

namespace ColumnCodec {

namespace {

using Json = nlohmann::ordered_json;

// The seconds of a date-time that still fit in milliseconds of 64 bits.
constexpr qint64 maxSeconds = std::numeric_limits<qint64>::max() / 1000;

// Assigns `value` only after both checks pass, so what the caller had in it survives a stored
// value that is no integer or a position no member has.
template <class Enumeration>
bool positionFromSql(const SqlValue& stored, Enumeration& value)
{
    const std::optional<qint64> position = stored.integer();
    if (!position) {
        return false;
    }
    const std::optional<Enumeration> member = enumFromPosition<Enumeration>(*position);
    if (!member) {
        return false;
    }
    value = *member;
    return true;
}

} // namespace

SqlValue toSql(qint64 value) { return value; }
SqlValue toSql(const QString& value) { return value; }
SqlValue toSql(bool value) { return value; }
SqlValue toSql(double value) { return value; }
// Rows keep the position alone, so reordering the members or inserting one before others changes
// what rows already written mean.
SqlValue toSql(JobAction value) { return positionOf(value); }
SqlValue toSql(JobType value) { return positionOf(value); }
SqlValue toSql(DuplicateOperation value) { return positionOf(value); }
SqlValue toSql(TaskletStatus value) { return JobStatusConverter::toSql(value); }

SqlValue toSql(const QDateTime& value)
{
    // The epoch itself is also 0, so an invalid date-time comes back as a valid one at the start
    // of 1970 UTC.
    if (!value.isValid()) {
        return qint64 {0};
    }
    // Division truncates towards zero, so a negative remainder takes one more off: -1 ms gives 0 -
    // 1 = -1, while -2000 ms leaves no remainder and stays -2.
    const qint64 milliseconds = value.toMSecsSinceEpoch();
    // Rounded down, so 10:15:42.900 (and a time just before the epoch) keeps its whole second.
    const qint64 seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
    return seconds;
}

SqlValue toSql(const SdkUserInfo& value)
{
    // The replace handler substitutes U+FFFD for bytes that are not valid UTF-8, where the default
    // one would throw; the indent of -1 keeps the text on one line.
    return QString::fromStdString(value.toJson().dump(-1, ' ', false, Json::error_handler_t::replace));
}

bool fromSql(const SqlValue& stored, qint64& value)
{
    const std::optional<qint64> integer = stored.integer();
    if (!integer) {
        return false;
    }
    value = *integer;
    return true;
}

bool fromSql(const SqlValue& stored, QString& value)
{
    const QString* text = stored.text();
    if (text == nullptr) {
        return false;
    }
    value = *text;
    return true;
}

bool fromSql(const SqlValue& stored, bool& value)
{
    const std::optional<qint64> integer = stored.integer();
    if (!integer) {
        return false;
    }
    value = *integer != 0;
    return true;
}

bool fromSql(const SqlValue& stored, double& value)
{
    if (const std::optional<double> real = stored.real()) {
        value = *real;
        return true;
    }
    // A number held as an integer is accepted too, 4 as 4.0; beyond 2^53 in size the conversion
    // may round.
    if (const std::optional<qint64> integer = stored.integer()) {
        value = static_cast<double>(*integer);
        return true;
    }
    return false;
}

bool fromSql(const SqlValue& stored, JobAction& value) { return positionFromSql(stored, value); }
bool fromSql(const SqlValue& stored, JobType& value) { return positionFromSql(stored, value); }
bool fromSql(const SqlValue& stored, DuplicateOperation& value) { return positionFromSql(stored, value); }

bool fromSql(const SqlValue& stored, TaskletStatus& value)
{
    const std::optional<qint64> code = stored.integer();
    if (!code) {
        return false;
    }
    // Unlike a position, no integer is refused here; the mapping of codes is left to the
    // converter.
    value = JobStatusConverter::fromSql(*code);
    return true;
}

bool fromSql(const SqlValue& stored, QDateTime& value)
{
    const std::optional<qint64> seconds = stored.integer();
    // The bound is 9223372036854775, the most seconds whose thousandfold fits in 64 bits; the test
    // comes before the date-time is built from them.
    if (!seconds || *seconds > maxSeconds || *seconds < -maxSeconds) {
        return false;
    }
    value = QDateTime::fromSecsSinceEpoch(*seconds);
    return value.isValid();
}

bool fromSql(const SqlValue& stored, SdkUserInfo& value)
{
    const QString* text = stored.text();
    if (text == nullptr) {
        return false;
    }
    const Json json = JsonDepth::parse(text->toStdString());
    if (!json.is_object()) {
        return false;
    }
    try {
        // fromJson finishes before the assignment, so a throw from it leaves `value` as it was.
        value = SdkUserInfo::fromJson(json);
    } catch (const SdkFormatError&) {
        return false;
    } catch (const Json::exception&) {
        return false;
    }
    return true;
}

QString textOf(qint64 value) { return QString::number(value); }
QString textOf(const QString& value) { return value; }
QString textOf(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString textOf(double value) { return QString::fromStdString(JsonText::realText(value)); }
QString textOf(JobAction value) { return toString(value); }
QString textOf(JobType value) { return toString(value); }
QString textOf(DuplicateOperation value) { return toString(value); }
QString textOf(TaskletStatus value) { return toString(value); }
QString textOf(const QDateTime& value) { return value.toString(Qt::ISODateWithMs); }
QString textOf(const SdkUserInfo& value) { return value.toString(); }

std::size_t hashOf(qint64 value) { return qHash(value); }
std::size_t hashOf(const QString& value) { return qHash(value); }
std::size_t hashOf(bool value) { return qHash(qint64 {value ? 1 : 0}); }
std::size_t hashOf(double value) { return qHash(value); }
std::size_t hashOf(JobAction value) { return qHash(value); }
std::size_t hashOf(JobType value) { return qHash(value); }
std::size_t hashOf(DuplicateOperation value) { return qHash(value); }
std::size_t hashOf(TaskletStatus value) { return qHash(value); }
// Milliseconds take part: 10:15:42.900 and its stored and reread form 10:15:42.000 are different
// values to the hash.
std::size_t hashOf(const QDateTime& value) { return qHash(value); }
std::size_t hashOf(const SdkUserInfo& value) { return qHash(value); }

} // namespace ColumnCodec
