/*
 * Walks the top-level members of a JSON object and parses each one except "data", whose text is
 * skipped without building a value. Malformed input travels as an exception inside and leaves as
 * an empty optional.
 */
#include "nas_sdk/struct/envelope_bytes.h"

#include "nas_sdk/struct/json_scanner.h"
#include "nas_sdk/util/json_depth.h"

#include <string>

namespace EnvelopeBytes {

std::optional<nlohmann::ordered_json> withoutData(std::string_view bytes)
{
    using Json = nlohmann::ordered_json;
    // Turns a discarded parse into Malformed, so it takes the same way out as a scanner failure.
    const auto parsed = [](std::string_view literal) {
        Json value = JsonDepth::parse(literal);
        if (value.is_discarded()) {
            throw JsonScanner::Malformed {};
        }
        return value;
    };
    try {
        JsonScanner scanner(bytes);
        scanner.expect('{');
        Json envelope = Json::object();
        if (!scanner.take('}')) {
            do {
                if (scanner.peek() != '"') {
                    return std::nullopt;
                }
                const Json key = parsed(scanner.value());
                scanner.expect(':');
                const std::string_view value = scanner.value();
                if (key != "data") {
                    // For a repeated key the last value wins.
                    envelope[key.get<std::string>()] = parsed(value);
                }
            } while (scanner.take(','));
            scanner.expect('}');
        }
        if (!scanner.atEnd()) {
            return std::nullopt;
        }
        return envelope;
    } catch (const JsonScanner::Malformed&) {
        return std::nullopt;
    }
}

} // namespace EnvelopeBytes
