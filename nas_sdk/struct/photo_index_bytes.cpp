#include "nas_sdk/struct/photo_index_bytes.h"

#include "nas_sdk/struct/json_scanner.h"
#include "nas_sdk/struct/photo_index_column_reading.h"
#include "nas_sdk/util/json_depth.h"
#include "nas_sdk/struct/photo_index_assembly.h"
#include "nas_sdk/struct/sdk_format_error.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace PhotoIndexBytes {

namespace {

// The columns in the order they are decoded.
enum ColumnIndex : std::size_t { paths, times, livps, types, durations, sizes, columnCount };
constexpr std::array<std::string_view, columnCount> columnKeys{"absolute_pathL", "create_timeL", "has_livpL",
                                                              "file_typeL",     "durationL",    "file_size"};

Json parsed(std::string_view literal)
{
    Json value = JsonDepth::parse(literal);
    if (value.is_discarded()) {
        throw JsonScanner::Malformed {};
    }
    return value;
}

// A member key: its text.
std::string keyOf(std::string_view literal)
{
    if (const auto plain = JsonScanner::plainText(literal)) {
        return std::string(*plain);
    }
    const Json key = parsed(literal);
    if (!key.is_string()) {
        throw JsonScanner::Malformed {};
    }
    return key.get<std::string>();
}

// Visits the members of the object at the scanner (next is "{"); each visit consumes the
// member's value from the scanner.
template <class Visit>
void forEachMember(JsonScanner& scanner, const Visit& visit)
{
    scanner.expect('{');
    if (scanner.take('}')) {
        return;
    }
    do {
        if (scanner.peek() != '"') {
            throw JsonScanner::Malformed {};
        }
        const std::string key = keyOf(scanner.value());
        scanner.expect(':');
        visit(key, scanner);
    } while (scanner.take(','));
    scanner.expect('}');
}

// Visits the elements of the list `literal` (empty when it is no list).
template <class Visit>
void forEachElement(std::string_view literal, const Visit& visit)
{
    if (literal.empty() || literal.front() != '[') {
        return;
    }
    JsonScanner scanner(literal);
    scanner.expect('[');
    if (scanner.take(']')) {
        return;
    }
    do {
        visit(scanner.value());
    } while (scanner.take(','));
    scanner.expect(']');
}

// A list element as the front-coded columns take it: its text, nothing when it is no text.
// The text is kept in `unescaped` when it has escapes.
std::optional<std::string_view> textElement(std::string_view literal, std::string& unescaped)
{
    if (const auto plain = JsonScanner::plainText(literal)) {
        return plain;
    }
    if (!JsonScanner::isValid(literal)) {
        throw JsonScanner::Malformed {};
    }
    if (literal.front() != '"') {
        return std::nullopt;
    }
    unescaped = parsed(literal).get<std::string>();
    return unescaped;
}

void appendValue(JsonValueColumn& column, std::string_view literal)
{
    if (const auto plain = JsonScanner::plainText(literal)) {
        column.appendText(*plain);
    } else if (const auto integer = JsonScanner::plainInteger(literal)) {
        column.appendInteger(*integer);
    } else if (literal == "true" || literal == "false") {
        column.appendBool(literal == "true");
    } else if (literal == "null") {
        column.appendNull();
    } else {
        column.append(parsed(literal));
    }
}

// The lists of the index's columns as they stand in the answer, and their lengths.
struct Lists {
    std::array<std::string_view, columnCount> literals {};
    std::array<std::size_t, columnCount> lengths {};

    std::size_t length(std::size_t k) const
    {
        return !literals[k].empty() && literals[k].front() == '[' ? lengths[k] : 0;
    }
    // Checks what was only delimited so far.
    void checkAll() const
    {
        for (const std::string_view literal : literals) {
            if (!literal.empty() && !JsonScanner::isValid(literal)) {
                throw JsonScanner::Malformed {};
            }
        }
    }
};

PhotoIndexColumns::Pointer decode(const Lists& found)
{
    const auto& lists = found.literals;
    const std::size_t count = found.length(paths);
    for (std::size_t k = times; k < columnCount; ++k) {
        const std::size_t length = found.length(k);
        if (length < count) {
            throw SdkFormatError("photo index column " + std::string(columnKeys[k]) + " has " + std::to_string(length)
                                 + " elements for " + std::to_string(count) + " paths");
        }
    }
    PhotoIndexAssembly assembly(count);
    std::string unescaped;
    forEachElement(lists[paths], [&](std::string_view literal) { assembly.path(textElement(literal, unescaped)); });
    std::size_t row = 0;
    forEachElement(lists[times], [&](std::string_view literal) {
        if (row++ < count) {
            assembly.time(textElement(literal, unescaped));
        } else if (!JsonScanner::isValid(literal)) {
            throw JsonScanner::Malformed {};
        }
    });
    const std::array<std::pair<ColumnIndex, JsonValueColumn*>, 4> values{{
        {livps, &assembly.livps()},
        {types, &assembly.types()},
        {durations, &assembly.durations()},
        {sizes, &assembly.sizes()},
    }};
    for (const auto& [index, column] : values) {
        row = 0;
        forEachElement(lists[index], [&, target = column](std::string_view literal) {
            if (row++ < count) {
                appendValue(*target, literal);
            } else if (!JsonScanner::isValid(literal)) {
                throw JsonScanner::Malformed {};
            }
        });
    }
    return assembly.finish();
}

// The reading of an answer in any shape: each column of `data` is delimited first and then
// decoded, once the number of paths is known.
std::optional<Answer> readTwoPass(std::string_view bytes)
{
    try {
        JsonScanner top(bytes);
        if (top.peek() != '{') {
            return std::nullopt;
        }
        Answer answer {Json::object(), {}};
        bool hasData = false;
        std::optional<std::string_view> otherData; // a `data` that is no map
        Lists lists;
        forEachMember(top, [&](const std::string& key, JsonScanner& scanner) {
            if (key != "data") {
                answer.envelope[key] = parsed(scanner.value());
                return;
            }
            // A later "data" replaces an earlier one, as in a parsed map; the earlier one is
            // checked before it goes.
            if (otherData && !JsonScanner::isValid(*otherData)) {
                throw JsonScanner::Malformed {};
            }
            lists.checkAll();
            lists = {};
            otherData.reset();
            hasData = true;
            if (scanner.peek() != '{') {
                otherData = scanner.value();
                return;
            }
            forEachMember(scanner, [&lists](const std::string& column, JsonScanner& inner) {
                for (std::size_t k = 0; k < columnCount; ++k) {
                    if (column == columnKeys[k]) {
                        if (!lists.literals[k].empty() && !JsonScanner::isValid(lists.literals[k])) {
                            throw JsonScanner::Malformed {};
                        }
                        lists.literals[k] = inner.value(&lists.lengths[k]);
                        return;
                    }
                }
                if (!JsonScanner::isValid(inner.value())) {
                    throw JsonScanner::Malformed {};
                }
            });
        });
        if (!top.atEnd()) {
            return std::nullopt;
        }
        if (!hasData) {
            return answer;
        }
        if (otherData) {
            answer.envelope["data"] = parsed(*otherData);
            return answer;
        }
        // Lists are checked as they are read; any other value now.
        for (const std::string_view list : lists.literals) {
            if (!list.empty() && list.front() != '[' && !JsonScanner::isValid(list)) {
                throw JsonScanner::Malformed {};
            }
        }
        try {
            answer.columns = decode(lists);
        } catch (const SdkFormatError&) {
            // An answer that is no JSON at all is read the usual way, whatever else is wrong.
            if (!Json::accept(bytes.begin(), bytes.end())) {
                return std::nullopt;
            }
            throw;
        }
        return answer;
    } catch (const JsonScanner::Malformed&) {
        return std::nullopt;
    }
}

// An answer the one-pass reading leaves to the two-pass one.
struct Unusual {};

std::optional<std::string> shortfall(std::size_t k, std::size_t length, std::size_t count)
{
    if (length >= count) {
        return std::nullopt;
    }
    return "photo index column " + std::string(columnKeys[k]) + " has " + std::to_string(length) + " elements for "
           + std::to_string(count) + " paths";
}

// The reading of the usual answer in one pass over its bytes: the envelope's members parsed, the
// columns of `data` decoded element by element as they are met. It needs `absolute_pathL` before
// the columns whose length it sets, and each key of the envelope's `data` once: throws Unusual
// otherwise.
std::optional<Answer> readOnePass(std::string_view bytes)
{
    JsonScanner top(bytes);
    if (top.peek() != '{') {
        return std::nullopt;
    }
    Answer answer {Json::object(), {}};
    bool hasData = false;
    bool dataIsMap = false;
    PhotoIndexAssembly assembly(0);
    std::optional<std::string> failure;
    forEachMember(top, [&](const std::string& key, JsonScanner& scanner) {
        if (key != "data") {
            answer.envelope[key] = parsed(scanner.value());
            return;
        }
        if (hasData) {
            throw Unusual {};
        }
        hasData = true;
        if (scanner.peek() != '{') {
            answer.envelope["data"] = parsed(scanner.value());
            return;
        }
        dataIsMap = true;
        std::array<bool, columnCount> met {};
        std::size_t count = 0;
        forEachMember(scanner, [&](const std::string& column, JsonScanner& inner) {
            const auto* found = std::find(columnKeys.begin(), columnKeys.end(), column);
            if (found == columnKeys.end()) {
                if (!JsonScanner::isValid(inner.value())) {
                    throw JsonScanner::Malformed {};
                }
                return;
            }
            const auto k = static_cast<std::size_t>(found - columnKeys.begin());
            if (met[k] || (k != paths && !met[paths])) {
                throw Unusual {};
            }
            met[k] = true;
            if (k == paths) {
                count = PhotoIndexColumnReading::paths(inner, assembly, failure);
                if (!failure) {
                    try {
                        assembly.reserveRows(count);
                    } catch (const SdkFormatError& error) {
                        failure = error.what();
                    }
                }
                return;
            }
            std::size_t length = 0;
            if (k == times) {
                length = PhotoIndexColumnReading::times(inner, count, assembly, failure);
            } else {
                JsonValueColumn& target = k == livps ? assembly.livps()
                    : k == types                     ? assembly.types()
                    : k == durations                 ? assembly.durations()
                                                     : assembly.sizes();
                length = PhotoIndexColumnReading::values(inner, count, target, failure);
            }
            if (!failure) {
                failure = shortfall(k, length, count);
            }
        });
        for (std::size_t k = times; k < columnCount; ++k) {
            if (!met[k] && !failure) {
                failure = shortfall(k, 0, count);
            }
        }
    });
    if (!top.atEnd()) {
        return std::nullopt;
    }
    if (failure) {
        throw SdkFormatError(*failure);
    }
    if (dataIsMap) {
        answer.columns = assembly.finish();
    }
    return answer;
}

} // namespace

std::optional<Answer> read(std::string_view bytes)
{
    try {
        return readOnePass(bytes);
    } catch (const Unusual&) {
        return readTwoPass(bytes);
    } catch (const JsonScanner::Malformed&) {
        return std::nullopt;
    } catch (const SdkFormatError&) {
        // An answer that is no JSON at all is read the usual way, whatever else is wrong.
        if (!Json::accept(bytes.begin(), bytes.end())) {
            return std::nullopt;
        }
        throw;
    }
}

} // namespace PhotoIndexBytes
