#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The usual element of a front-coded column (FrontCodedColumn) read in one walk straight from
// the answer's bytes: a text literal without escapes or control characters, well-formed UTF-8,
// that is either "N|suffix" with N at most 19 decimal digits, or a value without a bar.
namespace FrontCodedLiteral {

struct Element {
    std::string_view literal; // quotes included
    std::string_view content; // the text itself
    bool coded = false;       // "N|suffix"
    std::uint64_t units = 0;  // N
    // Up to a second bar or the end of the text; the whole text when it is not coded.
    std::string_view suffix;
    std::size_t suffixAscii = 0; // the length of the suffix's leading ASCII run
};

// The element at the start of `text`, which runs to the end of the answer; nothing when the
// text there is no such element (the general reading then takes it).
std::optional<Element> read(std::string_view text);

} // namespace FrontCodedLiteral
