/*
 * Rebuilds each value of a column in one buffer that still holds the previous value: the kept
 * prefix stays in place and the suffix is written behind it. An element is parsed, its UTF-16
 * count turned into bytes and the length checked before anything is stored, so elements must come
 * in column order. Beside the text, the stretches known to be ASCII are recorded, because there a
 * count becomes bytes by plain arithmetic; elsewhere the prefix is walked character by character.
 * A failing element throws before the buffer changes, though the index has already moved on.
 */
#include "nas_sdk/struct/front_coded_column.h"

#include "nas_sdk/struct/sdk_format_error.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr char separator = '|';

bool isContinuationByte(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

enum class CountParse { ok, notDecimal, negative };

// A decimal integer: an optional sign, then one or more ASCII digits, nothing else. Values
// beyond 64 bits saturate: no text is that long.
CountParse parseCount(std::string_view text, std::uint64_t& count)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return CountParse::notDecimal;
    }
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return CountParse::notDecimal;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Compared before multiplying, so the product cannot wrap. Once the count is at its
        // largest, further digits leave it there.
        count = count > (largest - digit) / 10 ? largest : count * 10 + digit;
    }
    // "-0" passes as zero, while "-3" is negative.
    return negative && count != 0 ? CountParse::negative : CountParse::ok;
}

// The length of the leading run of ASCII bytes of `text`.
std::size_t asciiRun(std::string_view text)
{
    constexpr std::uint64_t highBits = 0x8080808080808080U;
    std::size_t position = 0;
    while (text.size() - position >= sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + position, sizeof word);
        if ((word & highBits) != 0) {
            break;
        }
        position += sizeof word;
    }
    while (position < text.size() && static_cast<unsigned char>(text[position]) < 0x80U) {
        ++position;
    }
    return position;
}

} // namespace

std::optional<std::size_t> FrontCodedColumn::utf8PrefixBytes(std::string_view text, std::uint64_t units)
{
    // Most paths and times are ASCII: there a code unit is a byte, so take whole ASCII words first.
    std::size_t position = 0;
    constexpr std::uint64_t highBits = 0x8080808080808080U;
    // Words may be skipped only as far as `units` reaches, or the prefix would come out longer
    // than asked.
    const std::size_t asciiLimit = static_cast<std::size_t>(std::min<std::uint64_t>(units, text.size()));
    while (asciiLimit - position >= sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + position, sizeof word);
        if ((word & highBits) != 0) {
            break;
        }
        position += sizeof word;
    }
    // Up to here bytes and units are equal; from here they may part. For a one-byte, a two-byte
    // and a four-byte character, 4 units give 1 + 2 + 4 = 7 bytes, while 3 units would split the
    // last one and give nothing.
    std::uint64_t counted = position;
    while (counted < units) {
        if (position >= text.size()) {
            return std::nullopt;
        }
        const auto lead = static_cast<unsigned char>(text[position]);
        std::size_t length = 1;
        std::uint64_t width = 1;
        if (lead < 0x80U) {
            ++position;
            ++counted;
            continue;
        }
        if ((lead & 0xE0U) == 0xC0U) {
            length = 2;
        } else if ((lead & 0xF0U) == 0xE0U) {
            length = 3;
        } else if ((lead & 0xF8U) == 0xF0U) {
            length = 4;
            width = 2; // a surrogate pair in UTF-16
        } else {
            return std::nullopt;
        }
        if (text.size() - position < length) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (!isContinuationByte(static_cast<unsigned char>(text[position + k]))) {
                return std::nullopt;
            }
        }
        if (units - counted < width) {
            return std::nullopt; // would keep half of the pair
        }
        position += length;
        counted += width;
    }
    return position;
}

std::string_view FrontCodedColumn::next(const Json& element)
{
    return next(element.is_string() ? std::optional<std::string_view>(element.get_ref<const std::string&>())
                                    : std::nullopt);
}

std::string_view FrontCodedColumn::next(std::optional<std::string_view> element)
{
    // Raised before any check, so that fail() can name the element at hand as index_ - 1, counted
    // from zero.
    ++index_;
    if (!element) {
        // The empty text becomes the previous value too, so a coded element right after it can
        // keep 0 characters only.
        setPlain({}, 0);
        return previous();
    }
    const std::string_view text = *element;
    // The usual element is a count of a few digits and a bar: read as it is met.
    std::size_t bar = 0;
    std::uint64_t units = 0;
    // Nineteen digits at most cannot overflow 64 bits. A sign or a longer count is left to
    // parseCount below.
    while (bar < text.size() && bar < 19 && text[bar] >= '0' && text[bar] <= '9') {
        units = units * 10 + static_cast<std::uint64_t>(text[bar] - '0');
        ++bar;
    }
    // "12|ab" skips this block with 12 units. "2024" has no bar and becomes a plain value, while
    // "|ab" has an empty count and is refused by parseCount.
    if (bar == 0 || bar == text.size() || text[bar] != separator) {
        bar = text.find(separator);
        if (bar == std::string_view::npos) {
            if (text.size() > maxValueBytes) {
                fail(text.substr(0, 64), "the value is longer than " + std::to_string(maxValueBytes) + " bytes");
            }
            setPlain(text, asciiRun(text));
            return previous();
        }
        switch (parseCount(text.substr(0, bar), units)) {
        case CountParse::ok:
            break;
        case CountParse::notDecimal:
            // fail() does not return, so this case cannot run into the next one.
            fail(text, "the count is no decimal integer");
        case CountParse::negative:
            fail(text, "the count is negative");
        }
    }
    const std::optional<std::size_t> prefixBytes = prefixBytesOf(units);
    if (!prefixBytes) {
        fail(text, "the count does not fit the previous value \"" + std::string(previous()) + '"');
    }
    std::string_view suffix = text.substr(bar + 1);
    suffix = suffix.substr(0, suffix.find(separator));
    // The prefix is never longer than the previous value, so this sum cannot overflow.
    if (*prefixBytes + suffix.size() > maxValueBytes) {
        fail(text.substr(0, 64), "the value would be longer than " + std::to_string(maxValueBytes) + " bytes");
    }
    // After "2024/a.jpg", the element "5|b.jpg" keeps "2024/" and gives "2024/b.jpg".
    setCoded(units, *prefixBytes, suffix, asciiRun(suffix));
    return previous();
}

// Takes what the inline overload leaves over. index_ is raised only on the paths that finish here,
// because the next() called for the others raises it itself; doing both would shift the positions
// in later errors.
std::string_view FrontCodedColumn::nextSplit(const FrontCodedLiteral::Element& element)
{
    const std::string_view suffix = element.suffix;
    if (!element.coded) {
        if (suffix.size() > maxValueBytes) {
            return next(std::optional<std::string_view>(element.content));
        }
        ++index_;
        setPlain(suffix, element.suffixAscii);
        return previous();
    }
    const std::optional<std::size_t> prefixBytes = prefixBytesOf(element.units);
    if (!prefixBytes || *prefixBytes + suffix.size() > maxValueBytes) {
        return next(std::optional<std::string_view>(element.content)); // for its error
    }
    ++index_;
    setCoded(element.units, *prefixBytes, suffix, element.suffixAscii);
    return previous();
}

std::optional<std::size_t> FrontCodedColumn::prefixBytesOf(std::uint64_t units) const
{
    // Within an ASCII run a code unit is a byte, and every byte ends a character.
    if (units <= asciiBytes_) {
        return static_cast<std::size_t>(units);
    }
    // A count inside the recorded run is the run's start plus the difference: with the run at unit
    // 3 and byte 5, 7 units are 5 + 4 = 9 bytes. The first comparison keeps the subtraction from
    // wrapping.
    if (units >= runUnits_ && units - runUnits_ <= runBytes_) {
        return runStart_ + static_cast<std::size_t>(units - runUnits_);
    }
    return utf8PrefixBytes(previous(), units);
}

// Callers have checked that the value fits the buffer. Nothing is kept, and both ASCII records now
// describe the same leading run.
void FrontCodedColumn::setPlain(std::string_view value, std::size_t asciiBytes)
{
    kept_ = 0;
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!value.empty()) {
        std::memcpy(previous_.get(), value.data(), value.size());
    }
    length_ = value.size();
    asciiBytes_ = asciiBytes;
    runUnits_ = 0;
    runStart_ = 0;
    runBytes_ = asciiBytes;
}

void FrontCodedColumn::fail(std::string_view element, std::string_view reason) const
{
    throw SdkFormatError(std::string(column_) + '[' + std::to_string(index_ - 1) + "] \"" + std::string(element)
                         + "\": " + std::string(reason));
}
