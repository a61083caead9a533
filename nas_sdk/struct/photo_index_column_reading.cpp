/*
 * Walks a JSON list once, turning elements into rows as the scanner passes them. decodeInPlace
 * runs the loop and decides whether an element is decoded or only checked; takeCoded and
 * appendNext do the decoding for front-coded texts and for plain values. Malformed leaves these
 * functions and ends the reading, while an SdkFormatError becomes a message in `failure` and the
 * walk goes on to the list's end.
 */
#include "nas_sdk/struct/photo_index_column_reading.h"

#include "nas_sdk/struct/front_coded_literal.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/util/json_depth.h"

#include <cstdint>
#include <limits>
#include <string_view>

namespace PhotoIndexColumnReading {

namespace {

using Json = nlohmann::ordered_json;

// An element the usual readers leave, parsed whole.
Json parsed(std::string_view literal)
{
    Json value = JsonDepth::parse(literal);
    if (value.is_discarded()) {
        throw JsonScanner::Malformed {};
    }
    return value;
}

// textElement() of the next element at the scanner, consumed in one walk.
std::optional<std::string_view> nextText(JsonScanner& scanner, std::string& unescaped)
{
    // An element that is no text is still consumed, so that the scanner moves on to what follows
    // it.
    if (scanner.peek() != '"') {
        if (!JsonScanner::isValid(scanner.value())) {
            throw JsonScanner::Malformed {};
        }
        return std::nullopt;
    }
    bool plain = false;
    const std::string_view literal = scanner.text(plain);
    if (plain) {
        return literal.substr(1, literal.size() - 2);
    }
    // The returned view points into `unescaped`, so it holds only until the next element with
    // escapes overwrites the string.
    unescaped = parsed(literal).get<std::string>();
    return unescaped;
}

// The next element of a front-coded column at the scanner into `assembly`'s paths or times.
template <void (PhotoIndexAssembly::*Usual)(const FrontCodedLiteral::Element&),
    void (PhotoIndexAssembly::*General)(std::optional<std::string_view>)>
void takeCoded(JsonScanner& scanner, PhotoIndexAssembly& assembly, std::string& unescaped)
{
    if (const std::optional<FrontCodedLiteral::Element> element = FrontCodedLiteral::read(scanner.rest())) {
        // The scanner moves past the element before the decoding, which may throw: decodeInPlace
        // then goes on behind it instead of meeting the same element again.
        scanner.advance(element->literal.size());
        (assembly.*Usual)(*element);
        return;
    }
    (assembly.*General)(nextText(scanner, unescaped));
}

// appendValue() of the next element at the scanner, consumed in one walk.
void appendNext(JsonValueColumn& column, JsonScanner& scanner)
{
    const char first = scanner.peek();
    if (first == '"') {
        bool plain = false;
        const std::string_view literal = scanner.text(plain);
        if (plain) {
            column.appendText(literal.substr(1, literal.size() - 2));
        } else {
            column.append(parsed(literal));
        }
        return;
    }
    if (first == 't' || first == 'f') {
        // Each word its own call, so that its compare is one of known length.
        if (first == 't' ? scanner.takeWord("true") : scanner.takeWord("false")) {
            column.appendBool(first == 't');
            return;
        }
    } else if (first == 'n') {
        if (scanner.takeWord("null")) {
            column.appendNull();
            return;
        }
    } else if (const std::optional<std::int64_t> integer = scanner.integer()) {
        column.appendInteger(*integer);
        return;
    }
    // The scanner checks the words and the numbers' grammar it delimits.
    const std::string_view literal = scanner.value();
    if (literal == "true" || literal == "false") {
        column.appendBool(literal == "true");
    } else if (literal == "null") {
        column.appendNull();
    } else if (const auto integer = first != '[' && first != '{' ? JsonScanner::plainInteger(literal) : std::nullopt) {
        column.appendInteger(*integer);
    } else {
        // Lists, maps and whatever plainInteger gives nothing for are kept as parsed JSON.
        column.append(parsed(literal));
    }
}

template <class Take>
std::size_t decodeInPlace(JsonScanner& scanner, std::size_t rows, std::optional<std::string>& failure, const Take& take)
{
    if (scanner.peek() != '[') {
        // A value that is no list counts as zero elements, which for a later column falls short of
        // any path count above zero.
        if (!JsonScanner::isValid(scanner.value())) {
            throw JsonScanner::Malformed {};
        }
        return 0;
    }
    scanner.expect('[');
    std::size_t row = 0;
    // An empty list ends here, since the loop below expects an element first.
    if (!scanner.take(']')) {
        do {
            // With 3 rows and a list of 5, rows 0 to 2 are taken, rows 3 and 4 only checked, and 5
            // is returned. If row 1 fails, rows 2 to 4 are only checked and the result is still 5.
            if (row < rows && !failure) {
                try {
                    take(scanner);
                } catch (const SdkFormatError& error) {
                    failure = error.what();
                }
            } else if (!JsonScanner::isValid(scanner.value())) {
                throw JsonScanner::Malformed {};
            }
            ++row;
        } while (scanner.take(','));
        scanner.expect(']');
    }
    return row;
}

} // namespace

std::size_t paths(JsonScanner& scanner, PhotoIndexAssembly& assembly, std::optional<std::string>& failure)
{
    std::string unescaped;
    // The number of paths is known only at the list's end, so no row limit applies here.
    return decodeInPlace(scanner, std::numeric_limits<std::size_t>::max(), failure, [&](JsonScanner& element) {
        // Each name stands for two overloads; the type of the template parameter picks the right
        // one.
        takeCoded<&PhotoIndexAssembly::path, &PhotoIndexAssembly::path>(element, assembly, unescaped);
    });
}

std::size_t times(JsonScanner& scanner, std::size_t rows, PhotoIndexAssembly& assembly,
                  std::optional<std::string>& failure)
{
    std::string unescaped;
    return decodeInPlace(scanner, rows, failure, [&](JsonScanner& element) {
        takeCoded<&PhotoIndexAssembly::time, &PhotoIndexAssembly::time>(element, assembly, unescaped);
    });
}

std::size_t values(JsonScanner& scanner, std::size_t rows, JsonValueColumn& column,
                   std::optional<std::string>& failure)
{
    return decodeInPlace(scanner, rows, failure, [&column](JsonScanner& element) { appendNext(column, element); });
}

} // namespace PhotoIndexColumnReading
