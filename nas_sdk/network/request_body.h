#pragma once

#include <nlohmann/json.hpp>

// Helpers for the JSON bodies and queries of the endpoint facades.
namespace RequestBody {

using Json = nlohmann::ordered_json;

// The map without its empty entries: those whose value is null or the empty text. Other
// values (0, false, empty lists and maps) stay; the order of the rest is kept.
Json withoutEmpties(Json map);

} // namespace RequestBody
