#include "nas_sdk/struct/front_coded_literal.h"

#include "nas_sdk/struct/json_scanner.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace FrontCodedLiteral {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHigh(char c)
{
    return static_cast<unsigned char>(c) >= 0x80U;
}

// Whether the byte ends the plain run: a quote, a backslash, a bar or a control character.
bool stops(char c)
{
    return c == '"' || c == '\\' || c == '|' || static_cast<unsigned char>(c) < 0x20U;
}

} // namespace

std::optional<Element> read(std::string_view text)
{
    const char* const data = text.data();
    const std::size_t size = text.size();
    if (size == 0 || data[0] != '"') {
        return std::nullopt;
    }
    Element element;
    std::size_t i = 1;
    while (i < size && i <= 19 && isDigit(data[i])) {
        element.units = element.units * 10 + static_cast<std::uint64_t>(data[i] - '0');
        ++i;
    }
    element.coded = i > 1 && i < size && data[i] == '|';
    const std::size_t suffixStart = element.coded ? i + 1 : 1;
    std::size_t suffixEnd = npos; // at a second bar
    std::size_t firstHigh = npos;
    i = suffixStart;
    for (;;) {
#if defined(__SSE2__)
        // A block at a time: where it stops, and where its first byte above 0x7F stands.
        while (size - i >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
            const __m128i backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
            const __m128i bar = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('|'));
            // Signed: below 0x20 and not negative are the control characters.
            const __m128i control = _mm_andnot_si128(
                _mm_cmplt_epi8(bytes, _mm_setzero_si128()), _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)));
            const auto stop = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quote, backslash), _mm_or_si128(bar, control))));
            const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
            const unsigned before = stop == 0 ? high : high & ((1U << __builtin_ctz(stop)) - 1U);
            if (firstHigh == npos && before != 0) {
                firstHigh = i + static_cast<std::size_t>(__builtin_ctz(before));
            }
            if (stop == 0) {
                i += 16;
                continue;
            }
            i += static_cast<std::size_t>(__builtin_ctz(stop));
            break;
        }
#endif
        while (i < size && !stops(data[i])) {
            if (firstHigh == npos && isHigh(data[i])) {
                firstHigh = i;
            }
            ++i;
        }
        if (i >= size) {
            return std::nullopt;
        }
        if (data[i] == '"') {
            break;
        }
        if (data[i] != '|' || !element.coded) {
            return std::nullopt; // an escape, a control character, or a bar in a plain value
        }
        if (suffixEnd == npos) {
            suffixEnd = i;
        }
        ++i;
    }
    // The bytes before the first one above 0x7F are ASCII: only the rest needs the full check.
    if (firstHigh != npos && !JsonScanner::isWellFormedUtf8(text.substr(firstHigh, i - firstHigh))) {
        return std::nullopt;
    }
    element.literal = text.substr(0, i + 1);
    element.content = text.substr(1, i - 1);
    const std::size_t end = suffixEnd == npos ? i : suffixEnd;
    element.suffix = text.substr(suffixStart, end - suffixStart);
    element.suffixAscii = firstHigh == npos || firstHigh >= end ? element.suffix.size() : firstHigh - suffixStart;
    return element;
}

} // namespace FrontCodedLiteral
