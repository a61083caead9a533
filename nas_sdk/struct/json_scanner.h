#pragma once

#include "nas_sdk/struct/decimal_digits.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <cstring>
#include <optional>
#include <string_view>

// A cursor over JSON text that finds where values begin and end without building them, for
// reading large answers straight from their bytes. It checks the structure it walks and the
// texts and numbers it is asked about; what it skips whole is only delimited, so callers check
// it (JsonScanner::isValid) before relying on it. Throws JsonScanner::Malformed when the text
// is no JSON. Nesting is walked by counting, never by recursion.
class JsonScanner {
public:
    struct Malformed {};

    explicit JsonScanner(std::string_view text) : text_(text) {}

    // True when only white space is left.
    bool atEnd()
    {
        skipSpace();
        return position_ == text_.size();
    }
    // Consumes `c` (after white space) when it comes next. Inline always, as peek().
    [[gnu::always_inline]] bool take(char c)
    {
        if (peek() != c || position_ == text_.size()) {
            return false;
        }
        ++position_;
        return true;
    }
    // Consumes `c` (after white space), or throws Malformed.
    void expect(char c)
    {
        if (!take(c)) {
            throw Malformed {};
        }
    }
    // The next character after white space, '\0' at the end. Inline always: it runs before
    // every element of a large answer.
    [[gnu::always_inline]] char peek()
    {
        skipSpace();
        return position_ < text_.size() ? text_[position_] : '\0';
    }
    // The text from the next value on (after white space) to the end, for a reader of its own.
    std::string_view rest()
    {
        skipSpace();
        return text_.substr(position_);
    }
    // Moves the cursor past `bytes` bytes of rest(), which a reader of its own consumed.
    void advance(std::size_t bytes) { position_ += bytes; }
    // Where the cursor stands in the text (white space not skipped).
    std::size_t offset() const { return position_; }
    // Consumes the next value and gives its text as it stands in the answer; for a list,
    // `elements` (when given) receives the number of its elements.
    std::string_view value(std::size_t* elements = nullptr);
    // Consumes the next value, which must be a text, in one walk: its literal (quotes included),
    // and in `plain` whether its content is the text itself, as plainText() tells. A literal that
    // is not plain is only delimited.
    std::string_view text(bool& plain);
    // Consumes the next value when it is an integer literal that plainInteger() reads and gives
    // its value; leaves the cursor where it stood and gives nothing for any other value. Inline:
    // it runs for most elements of a large answer.
    std::optional<std::int64_t> integer();
    // Consumes `word` (true, false or null) when the next value begins with it, as value() would.
    bool takeWord(std::string_view word)
    {
        skipSpace();
        // A compare of the word's few bytes, which the compiler makes a load and a compare.
        if (text_.size() - position_ < word.size() || std::memcmp(text_.data() + position_, word.data(), word.size()) != 0) {
            return false;
        }
        position_ += word.size();
        return true;
    }

    // The content of a JSON text literal (quotes included in `literal`) when it has no escapes,
    // no control characters and is well-formed UTF-8: then it is the text itself.
    static std::optional<std::string_view> plainText(std::string_view literal);
    // The value of an integer literal that fits 64 bits; nothing for any other value.
    static std::optional<std::int64_t> plainInteger(std::string_view literal);
    // True when `literal` is one complete, valid JSON value.
    static bool isValid(std::string_view literal);
    static bool isWellFormedUtf8(std::string_view text);

private:
    // Inline always: it runs before every token, and the usual answer has no space there.
    [[gnu::always_inline]] void skipSpace()
    {
        while (position_ < text_.size() && isSpace(text_[position_])) {
            ++position_;
        }
    }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    std::size_t textEnd(std::size_t open) const;
    std::size_t containerEnd(std::size_t open, std::size_t* elements) const;
    std::size_t scalarEnd(std::size_t start) const;

    std::string_view text_;
    std::size_t position_ = 0;
};

inline std::optional<std::int64_t> JsonScanner::integer()
{
    skipSpace();
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    std::size_t i = position_;
    const bool negative = i < size && data[i] == '-';
    i += negative ? 1 : 0;
    const std::size_t first = i;
    std::uint64_t magnitude = 0;
#if defined(__SSE2__)
    // Up to 15 digits at once where a block can be read.
    const std::size_t run = size - first >= 16 ? DecimalDigits::runInBlock(data + first) : 16;
    if (run < 16) {
        magnitude = run <= 1 ? static_cast<std::uint64_t>(data[first] - '0') : DecimalDigits::valueOf(data + first, run);
        i = first + run;
    } else
#endif
    {
        // At most 19 digits: they fit an unsigned 64-bit value without overflow.
        while (i < size && i - first < 19 && JsonScanner::isDigit(data[i])) {
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(data[i] - '0');
            ++i;
        }
    }
    const std::size_t digits = i - first;
    if (digits == 0 || (digits > 1 && data[first] == '0')) {
        return std::nullopt;
    }
    // A longer number, a fraction or an exponent is left to value().
    if (i < size && (JsonScanner::isDigit(data[i]) || data[i] == '.' || data[i] == 'e' || data[i] == 'E')) {
        return std::nullopt;
    }
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::int64_t value = 0;
    if (!negative) {
        if (magnitude > largest) {
            return std::nullopt;
        }
        value = static_cast<std::int64_t>(magnitude);
    } else if (magnitude == largest + 1) {
        value = std::numeric_limits<std::int64_t>::min();
    } else if (magnitude <= largest) {
        value = -static_cast<std::int64_t>(magnitude);
    } else {
        return std::nullopt;
    }
    position_ = i;
    return value;
}
