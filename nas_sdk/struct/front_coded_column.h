#pragma once

#include "nas_sdk/struct/front_coded_literal.h"
#include "nas_sdk/struct/small_copy.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The decoder of one front-coded text column of the compact photo index, where each element
// is written against the previous item's value of the same column:
// - an element that is no text stands for the empty text;
// - a text without "|" is the value itself;
// - "N|suffix" is the first N characters of the previous value followed by suffix, where N is
//   a decimal integer and the suffix ends at the next "|" (or the element's end).
// A decoded value is at most maxValueBytes long (the longest device path), so that a short
// element cannot stand for a huge text.
// Characters are counted as UTF-16 code units, as the device counts them; the values are kept
// in UTF-8 as the JSON holds them, so a character outside the basic plane (four UTF-8 bytes)
// counts two.
class FrontCodedColumn {
public:
    using Json = nlohmann::ordered_json;

    static constexpr std::size_t maxValueBytes = 4096;

    // `column` names the column in error messages.
    explicit FrontCodedColumn(std::string_view column) : column_(column), previous_(new char[maxValueBytes]) {}

    // Decodes the next element against the previous value, which it then replaces. Throws
    // SdkFormatError when N is no decimal integer, is negative, exceeds the previous value's
    // length, ends inside a character, or when the value would be longer than maxValueBytes.
    // The view stays valid until the next call.
    std::string_view next(const Json& element);
    // The same for an element given as its text, nothing for an element that is no text.
    std::string_view next(std::optional<std::string_view> element);
    // The same for an element its reader has split already (FrontCodedLiteral): the usual cases
    // are decoded here, the rest by next() of its text.
    std::string_view next(const FrontCodedLiteral::Element& element)
    {
        // The usual case here: a count within the previous value's leading ASCII run.
        if (element.coded && element.units <= asciiBytes_ && element.units + element.suffix.size() <= maxValueBytes) {
            ++index_;
            setCoded(element.units, static_cast<std::size_t>(element.units), element.suffix, element.suffixAscii);
            return previous();
        }
        return nextSplit(element);
    }
    // How many leading bytes the value of the last next() kept from the value before it.
    std::size_t keptBytes() const { return kept_; }

    // The number of UTF-8 bytes that make up the first `units` UTF-16 code units of `text`.
    // Nothing when the text is shorter, when the count ends between the two halves of a
    // character outside the basic plane, or when the text is no well-formed UTF-8 on the way.
    static std::optional<std::size_t> utf8PrefixBytes(std::string_view text, std::uint64_t units);

private:
    [[noreturn]] void fail(std::string_view element, std::string_view reason) const;
    // The bytes of the first `units` code units of the previous value, as utf8PrefixBytes().
    std::optional<std::size_t> prefixBytesOf(std::uint64_t units) const;
    void setPlain(std::string_view value, std::size_t asciiBytes);
    std::string_view previous() const { return {previous_.get(), length_}; }
    std::string_view nextSplit(const FrontCodedLiteral::Element& element);
    void setCoded(std::uint64_t units, std::size_t prefixBytes, std::string_view suffix, std::size_t suffixAscii)
    {
        // The ASCII run the suffix's own run continues: it begins where the known run holding
        // the kept bytes' end begins, or where the ASCII bytes before that end begin.
        std::size_t start = prefixBytes;
        std::uint64_t startUnits = units;
        if (prefixBytes <= asciiBytes_) {
            start = 0;
            startUnits = 0;
        } else if (runStart_ <= prefixBytes && prefixBytes - runStart_ <= runBytes_) {
            start = runStart_;
            startUnits = runUnits_;
        } else {
            while (start > 0 && static_cast<unsigned char>(previous_[start - 1]) < 0x80U) {
                --start;
                --startUnits;
            }
        }
        // In place: the suffix lies in the element, never in the previous value.
        copySmall(previous_.get() + prefixBytes, suffix.data(), suffix.size());
        length_ = prefixBytes + suffix.size();
        if (prefixBytes <= asciiBytes_) {
            asciiBytes_ = prefixBytes + suffixAscii;
        }
        runUnits_ = startUnits;
        runStart_ = start;
        runBytes_ = prefixBytes - start + suffixAscii;
        kept_ = prefixBytes;
    }

    std::string_view column_;
    std::size_t index_ = 0; // of the element being decoded, for error messages
    std::unique_ptr<char[]> previous_; // maxValueBytes long
    std::size_t length_ = 0;
    // Where the previous value is known to be ASCII: its leading run, and the run its suffix
    // began with (its start in code units and bytes, its length). The bytes before that run are
    // well-formed and make runUnits_ code units.
    std::size_t asciiBytes_ = 0;
    std::uint64_t runUnits_ = 0;
    std::size_t runStart_ = 0;
    std::size_t runBytes_ = 0;
    std::size_t kept_ = 0;
};
