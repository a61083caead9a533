#pragma once

#include "nas_sdk/struct/network_type.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <cstddef>

// One network interface of the device, as listed in the signed-in user's `networkL`.
struct SdkNetworkInfo {
    QString ipv4Addr; // a candidate address's host, plus its port when the text has one
    QString name;     // interface name; decides the interface kind
    QString type;

    // A JSON object read key by key ("" for a missing or null key); any other value reads as
    // an empty object.
    static SdkNetworkInfo fromJson(const nlohmann::ordered_json& json);
    // {ipv4_addr, name, type}
    nlohmann::ordered_json toJson() const;

    NetworkType networkType() const { return networkTypeFromString(name); }

    // "SdkNetworkInfo(ipv4Addr: ..., name: ..., type: ...)"
    QString toString() const;

    bool operator==(const SdkNetworkInfo&) const = default;
};

std::size_t qHash(const SdkNetworkInfo& info, std::size_t seed = 0) noexcept;
