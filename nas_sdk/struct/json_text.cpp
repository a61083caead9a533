/*
 * Converts JSON values to text and lenient text back to integers, reals and booleans. Writing goes
 * through appendText, which walks nested lists and maps recursively and hands reals to realText;
 * reading goes through parseInt, parseNumber and parseBool, which report failure as an empty
 * optional. intOf, boolOf and stringOf sit on top and turn a missing or unusable value into a
 * fixed fallback. The functions share no state, so they can be called in any order.
 */
#include "nas_sdk/struct/json_text.h"

#include "nas_sdk/util/json_depth.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace JsonText {

namespace {

// Splits the shortest round-trip form of a positive finite real into its significant digits
// and the decimal exponent of the first digit (value = d.ddd * 10^exponent).
void shortestDigits(double value, std::string& digits, int& exponent)
{
    // The longest shortest-form positive double needs 23 characters (17 digits, point, 'e', sign,
    // three exponent digits), so 64 cannot overflow and `digits` comes back non-empty.
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::scientific);
    const std::string_view text(buffer.data(), error == std::errc() ? static_cast<std::size_t>(end - buffer.data()) : 0);
    const std::size_t mark = text.find('e');
    digits.clear();
    // Dropping the point leaves the bare digits: 1234.5 is written as "1.2345e+03", which gives
    // "12345" with exponent 3.
    for (const char c : text.substr(0, mark)) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    exponent = 0;
    if (mark != std::string_view::npos) {
        const std::string_view exponentText = text.substr(mark + 1);
        // from_chars accepts a leading minus but not a plus, so "+03" must lose its sign while
        // "-07" is read as it is.
        const std::size_t skip = !exponentText.empty() && exponentText.front() == '+' ? 1 : 0;
        std::from_chars(exponentText.data() + skip, exponentText.data() + exponentText.size(), exponent);
    }
}

// Accepts ASCII digits only, unlike QChar::isDigit, which also takes digits of other scripts;
// toLatin1 is therefore lossless on what passes.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

// Checks the real grammar (digits with an optional point and exponent, at least one digit in
// the mantissa) and copies the text into ASCII for from_chars.
std::optional<std::string> realSyntax(QStringView text)
{
    // The sign is not part of this grammar; parseNumber removes it first.
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()));
    qsizetype i = 0;
    int mantissaDigits = 0;
    while (i < text.size() && isAsciiDigit(text[i])) {
        ascii.push_back(text[i].toLatin1());
        ++mantissaDigits;
        ++i;
    }
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ascii.push_back('.');
        ++i;
        while (i < text.size() && isAsciiDigit(text[i])) {
            ascii.push_back(text[i].toLatin1());
            ++mantissaDigits;
            ++i;
        }
    }
    // One counter serves both sides of the point, so "5." and ".5" pass while "." and "e5" fail.
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ascii.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            ascii.push_back(text[i].toLatin1());
            ++i;
        }
        int exponentDigits = 0;
        while (i < text.size() && isAsciiDigit(text[i])) {
            ascii.push_back(text[i].toLatin1());
            ++exponentDigits;
            ++i;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    // Anything left over, such as the second point in "1.2.3", rejects the whole text instead of
    // giving its valid beginning.
    if (i != text.size()) {
        return std::nullopt;
    }
    return ascii;
}

} // namespace

std::string realText(double value)
{
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // signbit also sees the sign of negative zero, which a comparison with 0 would miss, so -0.0
    // gives "-0.0".
    std::string out = std::signbit(value) ? "-" : "";
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) {
        return out + "0.0";
    }
    std::string digits;
    int exponent = 0;
    shortestDigits(magnitude, digits, exponent);
    const int count = static_cast<int>(digits.size());
    const int pointAt = exponent + 1; // digits before the decimal point
    // Whole numbers are padded with zeros up to 21 places: 1500 has digits "15" and pointAt 4,
    // giving "1500.0". 1e21 has pointAt 22 and falls through to the exponent form.
    if (pointAt >= count && pointAt <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(pointAt - count), '0');
        out += ".0";
    } else if (pointAt > 0 && pointAt <= 21) {
        // Here pointAt is below count, so at least one digit follows the point: 12.5 has digits
        // "125" and pointAt 2.
        out += digits.substr(0, static_cast<std::size_t>(pointAt));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(pointAt));
    } else if (pointAt > -6 && pointAt <= 0) {
        // 0.00012 has digits "12" and pointAt -3, so three zeros go between "0." and the digits.
        // The smallest exponent written this way is -6; 1e-7 has pointAt -6 and takes the exponent
        // form.
        out += "0.";
        out.append(static_cast<std::size_t>(-pointAt), '0');
        out += digits;
    } else {
        out += digits.front();
        if (count > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        out += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    return out;
}

namespace {

// Past the depth limit of parsed JSON (a tree built in code) a structure is not walked.
void appendTextAt(std::string& out, const Json& value, int depth)
{
    // Only lists and maps are cut off, which bounds the recursion; a scalar at the limit is still
    // written in full.
    if (depth >= JsonDepth::maxDepth && value.is_structured()) {
        out += "[too deep]";
        return;
    }
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        out += "null";
        return;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case Json::value_t::number_integer:
        out += std::to_string(value.get<std::int64_t>());
        return;
    case Json::value_t::number_unsigned:
        out += std::to_string(value.get<std::uint64_t>());
        return;
    case Json::value_t::number_float:
        out += realText(value.get<double>());
        return;
    case Json::value_t::string:
        out += value.get_ref<const std::string&>();
        return;
    case Json::value_t::binary:
        out += "[binary]";
        return;
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) {
                out += ", ";
            }
            first = false;
            appendTextAt(out, element, depth + 1);
        }
        out += ']';
        return;
    }
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, element] : value.items()) {
            if (!first) {
                out += ", ";
            }
            first = false;
            out += key;
            out += ": ";
            appendTextAt(out, element, depth + 1);
        }
        out += '}';
        return;
    }
    }
}

} // namespace

void appendText(std::string& out, const Json& value)
{
    appendTextAt(out, value, 0);
}

QString textOf(const Json& value)
{
    // A text skips the intermediate buffer; the result is the same as through appendText.
    if (value.is_string()) {
        return QString::fromStdString(value.get_ref<const std::string&>());
    }
    std::string out;
    appendText(out, value);
    return QString::fromStdString(out);
}

std::optional<qint64> parseInt(QStringView text)
{
    // White space is trimmed before the sign is read, so " -5 " parses but "- 5" fails at the
    // inner space.
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    unsigned base = 10;
    // The size test demands a digit after the prefix: "0x" alone stays decimal and fails at 'x'.
    // The sign is already gone, so "-0x10" gives -16.
    if (text.size() > 2 && text[0] == QLatin1Char('0') && (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X'))) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Largest magnitude allowed: 2^63 - 1, or 2^63 for a negative number.
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()) + (negative ? 1U : 0U);
    std::uint64_t magnitude = 0;
    for (const QChar c : text) {
        const int digit = base == 16 ? hexDigitValue(c) : (isAsciiDigit(c) ? c.unicode() - u'0' : -1);
        if (digit < 0) {
            return std::nullopt;
        }
        const auto d = static_cast<std::uint64_t>(digit);
        // Tests magnitude * base + d <= limit without computing the product, which could wrap. For
        // a positive decimal, after 922337203685477580 a 7 is accepted, since (limit - 7) / 10
        // equals that magnitude, but an 8 lowers the quotient by one and is refused.
        if (magnitude > (limit - d) / base) {
            return std::nullopt;
        }
        magnitude = magnitude * base + d;
    }
    if (!negative) {
        return static_cast<qint64>(magnitude);
    }
    // 2^63 has no positive qint64 counterpart to negate, so the minimum is returned directly.
    if (magnitude == limit) {
        return std::numeric_limits<qint64>::min();
    }
    return -static_cast<qint64>(magnitude);
}

std::optional<double> parseNumber(QStringView text)
{
    // Integers go first, which also makes hexadecimal texts valid numbers. Magnitudes above 2^53
    // may be rounded in the conversion, and integers too large for 64 bits go on to be read as
    // reals.
    if (const auto integer = parseInt(text)) {
        return static_cast<double>(*integer);
    }
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    if (text == u"NaN") {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (text == u"Infinity") {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    // from_chars alone would also take spellings such as "inf" and stop quietly at trailing
    // characters, so the grammar is checked first.
    const auto ascii = realSyntax(text);
    if (!ascii) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(ascii->data(), ascii->data() + ascii->size(), value);
    if (error != std::errc() || end != ascii->data() + ascii->size()) {
        return std::nullopt; // out of the range of a real as well
    }
    return negative ? -value : value;
}

std::optional<bool> parseBool(QStringView text)
{
    if (text.compare(u"true", Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (text.compare(u"false", Qt::CaseInsensitive) == 0) {
        return false;
    }
    return std::nullopt;
}

qint64 intOf(const Json& value)
{
    // is_number_integer is true for signed and unsigned storage alike, so the upper bound has to
    // be tested before the unsigned value is narrowed.
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()
            && value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            return -1; // does not fit; its text form does not parse either
        }
        return value.get<qint64>();
    }
    // Only a text's form can parse: the forms of reals, booleans, null, lists and maps never do.
    if (value.is_string()) {
        return parseInt(QString::fromStdString(value.get_ref<const std::string&>())).value_or(-1);
    }
    // Callers cannot tell this fallback from a stored -1.
    return -1;
}

bool boolOf(const Json& value)
{
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    // The text forms of numbers, null, lists and maps are never "true" or "false".
    if (value.is_string()) {
        return parseBool(QString::fromStdString(value.get_ref<const std::string&>())).value_or(false);
    }
    return false;
}

QString stringOf(const Json& value)
{
    // Null is caught here because textOf would give the word "null".
    return value.is_null() ? QString() : textOf(value);
}

const Json* find(const Json& map, std::string_view key)
{
    if (!map.is_object()) {
        return nullptr;
    }
    // The result points into `map`. An ordered_json object keeps its members in a vector, so
    // adding or removing keys can leave the pointer dangling.
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &*found;
}

} // namespace JsonText
