/*
 * Puts items back together from the columns: field() picks the column by key, and object() asks it
 * for the keys of itemKeys in turn, which sets their order in the item.
 */
#include "nas_sdk/struct/photo_index_columns.h"

#include <string>

using Json = PhotoIndexColumns::Json;

Json PhotoIndexColumns::field(std::size_t row, std::string_view key) const
{
    if (key == itemKeys[0]) {
        return paths.value(row);
    }
    if (key == itemKeys[1]) {
        return times.value(row);
    }
    if (key == itemKeys[2]) {
        return livps.value(row);
    }
    if (key == itemKeys[3]) {
        return types.value(row);
    }
    if (key == itemKeys[4]) {
        return durations.value(row);
    }
    if (key == itemKeys[5]) {
        return sizes.value(row);
    }
    return Json();
}

Json PhotoIndexColumns::object(std::size_t row) const
{
    Json item = Json::object();
    // Appending to the ordered map directly skips its search for an equal key, so itemKeys must
    // hold no key twice.
    auto& entries = item.get_ref<Json::object_t&>();
    entries.reserve(itemKeys.size());
    for (const std::string_view key : itemKeys) {
        Json value = field(row, key);
        // A null leaves its key out of the item.
        if (!value.is_null()) {
            entries.emplace_back(std::string(key), std::move(value));
        }
    }
    return item;
}
