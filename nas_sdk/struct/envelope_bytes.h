#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

// The envelope of an answer read from its bytes with its `data` left out, for answers whose
// data the caller reads from the bytes itself: the `data` value is only passed over.
namespace EnvelopeBytes {

// Every member but "data", parsed; nothing when the bytes are no JSON object.
std::optional<nlohmann::ordered_json> withoutData(std::string_view bytes);

} // namespace EnvelopeBytes
