/*
 * Converts the `nasL` array of the cloud's answer into device records, keeping their order.
 */
#include "nas_sdk/api/discovery/same_net_nas_list.h"

#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_format_error.h"

#include <string>

QList<SdkDeviceInfo> SameNetNasListMapper::operator()(const nlohmann::ordered_json& data) const
{
    QList<SdkDeviceInfo> devices;
    const nlohmann::ordered_json* list = JsonText::find(data, "nasL");
    // A missing list and one of the wrong type both count as no devices, not as an error.
    if (list == nullptr || !list->is_array()) {
        return devices;
    }
    devices.reserve(static_cast<qsizetype>(list->size()));
    for (const auto& element : *list) {
        // One bad element ends the whole mapping: the exception drops the records read so far, so
        // no partial list is returned.
        if (!element.is_object()) {
            throw SdkFormatError(std::string("nasL element is no JSON object but ") + element.type_name());
        }
        devices.append(SdkDeviceInfo::fromJson(element));
    }
    return devices;
}
