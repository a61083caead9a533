/*
 * Builds and trims JSON values for requests, returning new values and leaving the caller's own
 * untouched.
 */
#include "nas_sdk/network/request_body.h"

namespace RequestBody {

Json withoutEmpties(Json map)
{
    // Anything but an object passes through unchanged.
    if (!map.is_object()) {
        return map;
    }
    for (auto entry = map.begin(); entry != map.end();) {
        const bool empty = entry->is_null() || (entry->is_string() && entry->get_ref<const std::string&>().empty());
        // Erasing invalidates the entry's iterator, so the loop goes on from the one erase()
        // returns. Nested maps are not searched.
        entry = empty ? map.erase(entry) : std::next(entry);
    }
    return map;
}

Json idList(const QList<qint64>& ids)
{
    Json list = Json::array();
    for (const qint64 id : ids) {
        list.push_back(id);
    }
    return list;
}

Json textList(const QStringList& texts)
{
    Json list = Json::array();
    for (const QString& text : texts) {
        list.push_back(text.toStdString());
    }
    return list;
}

} // namespace RequestBody
