#include "nas_sdk/api/app_center/remove_empty_values.h"

#include <iterator>
#include <string>

namespace {

bool isEmptyValue(const nlohmann::ordered_json& value)
{
    if (value.is_string()) {
        return value.get_ref<const std::string&>().empty();
    }
    // empty() is true for null and for lists and maps without elements.
    return (value.is_null() || value.is_array() || value.is_object()) && value.empty();
}

} // namespace

nlohmann::ordered_json& removeEmptyValues(nlohmann::ordered_json& map)
{
    if (!map.is_object()) {
        return map;
    }
    for (auto entry = map.begin(); entry != map.end();) {
        entry = isEmptyValue(entry.value()) ? map.erase(entry) : std::next(entry);
    }
    return map;
}
