#pragma once

#include <nlohmann/json.hpp>

// Removes, in place, every entry of the map whose value is null, the empty text, an empty list
// or an empty map, keeping the order of the others, and returns the map. A value that is no map
// is left as it is.
nlohmann::ordered_json& removeEmptyValues(nlohmann::ordered_json& map);
