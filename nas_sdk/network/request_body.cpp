#include "nas_sdk/network/request_body.h"

namespace RequestBody {

Json withoutEmpties(Json map)
{
    if (!map.is_object()) {
        return map;
    }
    for (auto entry = map.begin(); entry != map.end();) {
        const bool empty = entry->is_null() || (entry->is_string() && entry->get_ref<const std::string&>().empty());
        entry = empty ? map.erase(entry) : std::next(entry);
    }
    return map;
}

} // namespace RequestBody
