#include "nas_sdk/struct/photo_index_bytes.h"

#include "nas_sdk/struct/json_scanner.h"
#include "nas_sdk/util/json_depth.h"
#include "nas_sdk/struct/photo_index_assembly.h"
#include "nas_sdk/struct/sdk_format_error.h"

#include <array>
#include <cstddef>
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

} // namespace

std::optional<Answer> read(std::string_view bytes)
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

} // namespace PhotoIndexBytes
