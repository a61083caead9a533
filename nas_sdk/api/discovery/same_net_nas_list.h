#pragma once

#include "nas_sdk/struct/sdk_device_info.h"

#include <nlohmann/json.hpp>

#include <QList>

// The data of the cloud's same-network device list: {nasL: [device record, ...]}.
struct SameNetNasListMapper {
    // One record per element of `nasL`, in order; an empty list when the data is no map or
    // `nasL` is no list. An element that is no JSON object throws SdkFormatError (the shared
    // client turns it into a failed envelope).
    QList<SdkDeviceInfo> operator()(const nlohmann::ordered_json& data) const;
};
