#include "nas_sdk/struct/json_scanner.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0U) == 0x80U;
}

// How many bytes from `at` need no look, at most the block's size: the text's next bytes are
// taken a block at a time while they are plain ASCII.
#if defined(__SSE2__)
constexpr std::size_t blockSize = 16;
std::size_t plainRun(const char* at)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
    const __m128i backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
    // Signed: below 0x20 are the control characters and every byte above 0x7F.
    const __m128i other = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quote, backslash), other)));
    return found == 0 ? blockSize : static_cast<std::size_t>(__builtin_ctz(found));
}
#else
constexpr std::uint64_t ones = 0x0101010101010101U;
constexpr std::uint64_t highs = 0x8080808080808080U;

bool hasByte(std::uint64_t word, unsigned char byte)
{
    const std::uint64_t matched = word ^ (ones * byte);
    return ((matched - ones) & ~matched & highs) != 0;
}

// True when none of the eight bytes needs a look: no control character, quote, backslash or byte
// above 0x7F.
bool plainAscii(std::uint64_t word)
{
    const bool control = ((word - ones * 0x20U) & ~word & highs) != 0;
    return (word & highs) == 0 && !control && !hasByte(word, '"') && !hasByte(word, '\\');
}

constexpr std::size_t blockSize = sizeof(std::uint64_t);
std::size_t plainRun(const char* at)
{
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return plainAscii(word) ? blockSize : 0;
}
#endif

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of a JSON number's grammar from `at`, or npos when it does not follow it.
std::size_t numberEnd(std::string_view text, std::size_t at)
{
    std::size_t i = at;
    const auto digits = [&text, &i] {
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
        }
        return i > start;
    };
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    if (i < text.size() && text[i] == '0') {
        ++i;
    } else if (!digits()) {
        return std::string_view::npos;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits()) {
            return std::string_view::npos;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        if (!digits()) {
            return std::string_view::npos;
        }
    }
    return i;
}

} // namespace

std::string_view JsonScanner::value(std::size_t* elements)
{
    const char first = peek();
    const std::size_t start = position_;
    std::size_t end = 0;
    if (first == '"') {
        end = textEnd(start);
    } else if (first == '[' || first == '{') {
        end = containerEnd(start, elements);
    } else {
        end = scalarEnd(start);
    }
    position_ = end;
    return text_.substr(start, end - start);
}

std::string_view JsonScanner::text(bool& plain)
{
    skipSpace();
    const std::size_t open = position_;
    if (open >= text_.size() || text_[open] != '"') {
        throw Malformed {};
    }
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    std::size_t i = open + 1;
    bool ascii = true;
    bool escaped = false;
    for (;;) {
        while (size - i >= blockSize) {
            const std::size_t run = plainRun(data + i);
            i += run;
            if (run < blockSize) {
                break;
            }
        }
        if (i >= size) {
            throw Malformed {};
        }
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte == '"') {
            break;
        }
        if (byte == '\\') {
            // A backslash as the last byte leaves the text open; never step past the end.
            if (size - i < 2) {
                throw Malformed {};
            }
            escaped = true;
            i += 2; // the escaped character, a quote included
            continue;
        }
        // A control character makes the text no JSON: not plain, for the full check to refuse.
        escaped = escaped || byte < 0x20U;
        ascii = ascii && byte < 0x80U;
        ++i;
    }
    position_ = i + 1;
    const std::string_view literal = text_.substr(open, position_ - open);
    plain = !escaped && (ascii || isWellFormedUtf8(literal.substr(1, literal.size() - 2)));
    return literal;
}

std::size_t JsonScanner::textEnd(std::size_t open) const
{
    // Quote by quote: a quote ends the text unless an odd run of backslashes stands before it.
    std::size_t from = open + 1;
    for (;;) {
        const void* found = std::memchr(text_.data() + from, '"', text_.size() - from);
        if (found == nullptr) {
            throw Malformed {};
        }
        const auto quote = static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
        std::size_t backslashes = 0;
        while (quote - backslashes > open + 1 && text_[quote - backslashes - 1] == '\\') {
            ++backslashes;
        }
        if (backslashes % 2 == 0) {
            return quote + 1;
        }
        from = quote + 1;
    }
}

std::size_t JsonScanner::containerEnd(std::size_t open, std::size_t* elements) const
{
    // Counted on the way: the separators at the first level, and whether anything is there.
    std::size_t separators = 0;
    bool filled = false;
    std::size_t depth = 0;
    std::size_t i = open;
    while (i < text_.size()) {
        const char c = text_[i];
        if (c == '"') {
            filled = true;
            i = textEnd(i);
            continue;
        }
        if (c == '[' || c == '{') {
            filled = filled || depth > 0;
            ++depth;
        } else if (c == ']' || c == '}') {
            if (--depth == 0) {
                if (elements != nullptr) {
                    *elements = filled ? separators + 1 : 0;
                }
                return i + 1;
            }
        } else if (depth == 1 && c == ',') {
            ++separators;
        } else if (!isSpace(c)) {
            filled = true;
        }
        ++i;
    }
    throw Malformed {};
}

std::size_t JsonScanner::scalarEnd(std::size_t start) const
{
    for (const std::string_view word : {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
        if (text_.substr(start, word.size()) == word) {
            return start + word.size();
        }
    }
    const std::size_t end = numberEnd(text_, start);
    if (end == std::string_view::npos) {
        throw Malformed {};
    }
    return end;
}

bool JsonScanner::isWellFormedUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80U) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80U;
        unsigned char high = 0xBFU;
        if (lead >= 0xC2U && lead <= 0xDFU) {
            length = 2;
        } else if (lead >= 0xE0U && lead <= 0xEFU) {
            length = 3;
            low = lead == 0xE0U ? 0xA0U : 0x80U;  // no overlong forms
            high = lead == 0xEDU ? 0x9FU : 0xBFU; // no surrogates
        } else if (lead >= 0xF0U && lead <= 0xF4U) {
            length = 4;
            low = lead == 0xF0U ? 0x90U : 0x80U;
            high = lead == 0xF4U ? 0x8FU : 0xBFU; // nothing past U+10FFFF
        } else {
            return false;
        }
        if (text.size() - i < length) {
            return false;
        }
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if (!isContinuation(static_cast<unsigned char>(text[i + k]))) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::optional<std::string_view> JsonScanner::plainText(std::string_view literal)
{
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') {
        return std::nullopt;
    }
    const std::string_view content = literal.substr(1, literal.size() - 2);
    // A block at a time while it is plain ASCII; anything else is looked at byte by byte.
    std::size_t i = 0;
    while (content.size() - i >= blockSize) {
        const std::size_t run = plainRun(content.data() + i);
        i += run;
        if (run < blockSize) {
            break;
        }
    }
    bool ascii = true;
    for (const char c : content.substr(i)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"' || byte < 0x20U) {
            return std::nullopt;
        }
        ascii = ascii && byte < 0x80U;
    }
    if (!ascii && !isWellFormedUtf8(content.substr(i))) {
        return std::nullopt;
    }
    return content;
}

std::optional<std::int64_t> JsonScanner::plainInteger(std::string_view literal)
{
    const bool negative = !literal.empty() && literal.front() == '-';
    const std::string_view digits = literal.substr(negative ? 1 : 0);
    // One to 19 digits, without a leading zero (but "0" itself): 19 digits fit an unsigned
    // 64-bit value without overflow.
    if (digits.empty() || digits.size() > 19 || (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    for (const char c : digits) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    }
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) {
        return magnitude <= largest ? std::optional<std::int64_t>(static_cast<std::int64_t>(magnitude)) : std::nullopt;
    }
    if (magnitude == largest + 1) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return magnitude <= largest ? std::optional<std::int64_t>(-static_cast<std::int64_t>(magnitude)) : std::nullopt;
}

bool JsonScanner::isValid(std::string_view literal)
{
    if (plainText(literal) || plainInteger(literal) || literal == "true" || literal == "false" || literal == "null") {
        return true;
    }
    return nlohmann::ordered_json::accept(literal.begin(), literal.end());
}
