#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>

// The conversions that every lenient reader of device JSON shares (SdkObject's getters and the
// field readers of the value records), kept in one place so that both read a value alike.
namespace JsonText {

using Json = nlohmann::ordered_json;

// The text form of any JSON value: integers in decimal, booleans "true"/"false", reals as
// realText, texts as they are, null "null", lists "[a, b]" and maps "{key: value}" with their
// elements in the same form (a debug text, not JSON: texts inside are not quoted).
QString textOf(const Json& value);
// The same, appended to a UTF-8 buffer.
void appendText(std::string& out, const Json& value);

// A real in the shortest form that reads back to the same value, with at least one decimal:
// 3.0 -> "3.0", 2.5 -> "2.5", 1e21 -> "1e+21", 1e-7 -> "1e-7", "NaN", "Infinity", "-Infinity".
std::string realText(double value);

// An integer text: surrounding white space allowed, an optional sign, then decimal digits or a
// 0x/0X prefix and hexadecimal digits. Nothing when the text is no such integer or does not fit
// in 64 bits.
std::optional<qint64> parseInt(QStringView text);
// An integer as parseInt, else a real: optional sign, digits with an optional point and
// exponent, or "NaN", "Infinity"; surrounding white space allowed.
std::optional<double> parseNumber(QStringView text);
// "true" or "false" in any letter case, nothing else (no white space, no "1"/"yes").
std::optional<bool> parseBool(QStringView text);

// The reading rules of the lenient getters, for a value that may be null (a missing key reads
// as null):
// an integer that fits in 64 bits as it is; any other value's text form through parseInt; -1
// when that fails (so a real, a boolean and null give -1).
qint64 intOf(const Json& value);
// a boolean as it is; any other value's text form through parseBool; false when that fails.
bool boolOf(const Json& value);
// null gives the empty text, any other value its text form.
QString stringOf(const Json& value);

// The value under `key` of `map`, or nullptr when `map` is no object or has no such key.
const Json* find(const Json& map, std::string_view key);

} // namespace JsonText
