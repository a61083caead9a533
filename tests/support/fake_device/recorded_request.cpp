/*
 * Looks up values in a recorded request and decodes query strings. Lookups scan the stored pairs
 * from the front, so the first of several equal names wins, and a missing one gives no value
 * instead of an empty one. Parsing splits the raw target first and decodes each piece afterwards.
 */
#include "tests/support/fake_device/recorded_request.h"

#include <algorithm>
#include <cctype>

namespace {

int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    // Lets decode() tell a non-hex character from the digit 0.
    return -1;
}

bool equalIgnoringCase(std::string_view left, std::string_view right)
{
    // Given both ends, std::equal also compares the lengths, so a mere prefix does not match. The
    // casts are needed because tolower() is undefined for negative char values.
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

std::optional<std::string> RecordedRequest::queryValue(std::string_view key) const
{
    for (const auto& [name, value] : query) {
        if (name == key) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> RecordedRequest::header(std::string_view name) const
{
    for (const auto& [headerName, value] : headers) {
        if (equalIgnoringCase(headerName, name)) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<nlohmann::ordered_json> RecordedRequest::jsonBody() const
{
    // The false turns exceptions off; a syntax error then comes back as a discarded value.
    auto parsed = nlohmann::ordered_json::parse(body, nullptr, false);
    if (parsed.is_discarded()) {
        return std::nullopt;
    }
    return parsed;
}

namespace QueryText {

std::string decode(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            // Both digits must be present and valid: "%2F" gives 2 * 16 + 15 = 47, a "/", while
            // "%2" or "%zz" passes through unchanged.
            decoded.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            decoded.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            decoded.push_back(c);
        }
    }
    return decoded;
}

RecordedRequest::Pairs parse(std::string_view target)
{
    RecordedRequest::Pairs entries;
    const auto mark = target.find('?');
    if (mark == std::string_view::npos) {
        return entries;
    }
    std::string_view query = target.substr(mark + 1);
    while (!query.empty()) {
        const auto end = query.find('&');
        // Splitting comes before decoding so that an escaped "%26" or "%3D" stays part of its key
        // or value.
        const std::string_view entry = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        if (entry.empty()) {
            continue;
        }
        const auto equals = entry.find('=');
        if (equals == std::string_view::npos) {
            entries.emplace_back(decode(entry), std::string());
        } else {
            // Only the first "=" divides: "a=b=c" gives "a" and "b=c".
            entries.emplace_back(decode(entry.substr(0, equals)), decode(entry.substr(equals + 1)));
        }
    }
    return entries;
}

} // namespace QueryText
