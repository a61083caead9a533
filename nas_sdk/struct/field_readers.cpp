/*
 * Reads single fields of a JSON map as plain C++ values, converting what is there instead of
 * reporting an error. Each reader gets its value through valueAt(), which supplies a null for an
 * absent key, so absent and null fields read alike. The numeric readers answer -1 when they find
 * no number, which looks the same as a stored -1.
 */
#include "nas_sdk/struct/field_readers.h"

#include "nas_sdk/struct/json_text.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace FieldReaders {

namespace {

const Json& valueAt(const Json& map, std::string_view key)
{
    // The result refers either into the map or to this shared null, so it must not outlive the
    // map.
    static const Json missing;
    const Json* value = JsonText::find(map, key);
    return value != nullptr ? *value : missing;
}

// A real truncated toward zero, saturated at the ends of the 64-bit range; -1 for NaN.
qint64 truncated(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) {
        return -1;
    }
    // 2^63 is exactly representable; everything at or above it saturates.
    constexpr double upper = 9223372036854775808.0;
    if (value >= upper) {
        return std::numeric_limits<qint64>::max();
    }
    if (value <= -upper) {
        return std::numeric_limits<qint64>::min();
    }
    // Strictly between -2^63 and 2^63 here, so the cast is defined; -2.7 gives -2.
    return static_cast<qint64>(std::trunc(value));
}

} // namespace

QString stringReader(const Json& map, std::string_view key)
{
    return JsonText::stringOf(valueAt(map, key));
}

double numReader(const Json& map, std::string_view key)
{
    const Json& value = valueAt(map, key);
    if (value.is_number()) {
        return value.get<double>();
    }
    if (value.is_string()) {
        return JsonText::parseNumber(QString::fromStdString(value.get_ref<const std::string&>())).value_or(-1.0);
    }
    return -1.0; // the text forms of null, booleans, lists and maps are no numbers
}

qint64 intReader(const Json& map, std::string_view key)
{
    const Json& value = valueAt(map, key);
    // Tested first because is_number_integer() is true for unsigned values too.
    // 9223372036854775808 is capped to 9223372036854775807 here, where a plain conversion would
    // turn it negative.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<qint64>::max());
        return unsignedValue > largest ? std::numeric_limits<qint64>::max() : static_cast<qint64>(unsignedValue);
    }
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        return truncated(value.get<double>());
    }
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get_ref<const std::string&>());
        // The integer form comes first because a double cannot hold every 64-bit integer:
        // 9007199254740993 would become 9007199254740992.
        if (const auto integer = JsonText::parseInt(text)) {
            return *integer;
        }
        if (const auto real = JsonText::parseNumber(text)) {
            return truncated(*real);
        }
    }
    return -1;
}

bool boolReader(const Json& map, std::string_view key)
{
    return JsonText::boolOf(valueAt(map, key));
}

Json listReader(const Json& map, std::string_view key)
{
    const Json& value = valueAt(map, key);
    // Returns a copy, and an empty array for any other kind of value, so callers can iterate
    // without a check.
    return value.is_array() ? value : Json::array();
}

} // namespace FieldReaders
