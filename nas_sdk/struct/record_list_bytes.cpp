#include "nas_sdk/struct/record_list_bytes.h"

#include "nas_sdk/struct/json_scanner.h"
#include "nas_sdk/util/json_depth.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace RecordListBytes {

namespace {

// Levels above a value: in the envelope, in the list, in a record.
constexpr int envelopeLevel = 1;
constexpr int listLevel = 2;
constexpr int recordLevel = 3;

// Throws Malformed unless `literal` (a value the scanner delimited) is JSON the full parse takes
// at `enclosing` levels. Scalars other than texts were checked by the scanner already.
void check(std::string_view literal, int enclosing)
{
    const char first = literal.front();
    if (first == '"') {
        if (!JsonScanner::plainText(literal) && !JsonScanner::isValid(literal)) {
            throw JsonScanner::Malformed {};
        }
    } else if ((first == '[' || first == '{') && !JsonDepth::accepts(literal, enclosing)) {
        throw JsonScanner::Malformed {};
    }
}

Json parsed(std::string_view literal, int enclosing)
{
    check(literal, enclosing);
    Json value = JsonDepth::parse(literal);
    if (value.is_discarded()) {
        throw JsonScanner::Malformed {};
    }
    return value;
}

std::string keyOf(std::string_view literal)
{
    if (const auto plain = JsonScanner::plainText(literal)) {
        return std::string(*plain);
    }
    const Json key = parsed(literal, envelopeLevel);
    return key.get<std::string>();
}

// One object of the list (next at the scanner) as a row of `table`.
void readRecord(JsonScanner& scanner, RawRecords& table)
{
    table.beginRecord(scanner.offset());
    scanner.expect('{');
    if (!scanner.take('}')) {
        do {
            bool plain = false;
            const std::string_view key = scanner.text(plain);
            if (!plain) {
                throw JsonScanner::Malformed {}; // parsed the usual way
            }
            scanner.expect(':');
            std::string_view value;
            if (scanner.peek() == '"') {
                value = scanner.text(plain);
                if (!plain && !JsonScanner::isValid(value)) {
                    throw JsonScanner::Malformed {};
                }
            } else {
                value = scanner.value();
                check(value, recordLevel);
            }
            table.addMember(key.substr(1, key.size() - 2), value);
        } while (scanner.take(','));
        scanner.expect('}');
    }
    table.endRecord(scanner.offset());
}

// The list (next at the scanner): its objects as rows; other elements are checked and left out.
std::shared_ptr<RawRecords> readList(JsonScanner& scanner, const QByteArray& bytes)
{
    auto table = std::make_shared<RawRecords>(bytes);
    // About 270 bytes and a dozen members per entry of a folder listing.
    const auto expected = static_cast<std::size_t>(bytes.size()) / 256;
    table->reserve(expected, expected * 12);
    scanner.expect('[');
    if (scanner.take(']')) {
        return table;
    }
    do {
        if (scanner.peek() == '{') {
            readRecord(scanner, *table);
        } else {
            check(scanner.value(), listLevel);
        }
    } while (scanner.take(','));
    scanner.expect(']');
    return table;
}

} // namespace

std::optional<Answer> read(const QByteArray& bytes)
{
    if (static_cast<std::uint64_t>(bytes.size()) >= std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    try {
        JsonScanner scanner(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (scanner.peek() != '{') {
            return std::nullopt;
        }
        scanner.expect('{');
        Answer answer {Json::object(), nullptr};
        std::shared_ptr<RawRecords> records;
        if (!scanner.take('}')) {
            do {
                if (scanner.peek() != '"') {
                    return std::nullopt;
                }
                const std::string key = keyOf(scanner.value());
                scanner.expect(':');
                // A later member of the same key replaces an earlier one, as in a parsed map.
                if (key == "data" && scanner.peek() == '[') {
                    records = readList(scanner, bytes);
                    answer.envelope.erase("data");
                    continue;
                }
                if (key == "data") {
                    records.reset();
                }
                answer.envelope[key] = parsed(scanner.value(), envelopeLevel);
            } while (scanner.take(','));
            scanner.expect('}');
        }
        if (!scanner.atEnd()) {
            return std::nullopt;
        }
        answer.records = std::move(records);
        return answer;
    } catch (const JsonScanner::Malformed&) {
        return std::nullopt;
    }
}

} // namespace RecordListBytes
