/*
 * Converts SdkNetworkInfo from and to JSON and gives its text form and hash, each by passing the
 * one table kFields to ValueRecordFields.
 */
#include "nas_sdk/struct/sdk_network_info.h"

#include "nas_sdk/struct/value_record_fields.h"

namespace {

using Field = ValueRecordFields::Field<SdkNetworkInfo>;

// Each row holds the JSON key, the label of the text form and the member; the first row's two
// names differ, ipv4_addr in JSON and ipv4Addr in text.
const Field kFields[] = {
    {"ipv4_addr", "ipv4Addr", &SdkNetworkInfo::ipv4Addr},
    {"name", "name", &SdkNetworkInfo::name},
    {"type", "type", &SdkNetworkInfo::type},
};

} // namespace

SdkNetworkInfo SdkNetworkInfo::fromJson(const nlohmann::ordered_json& json)
{
    SdkNetworkInfo info;
    ValueRecordFields::read<SdkNetworkInfo>(json, info, kFields);
    return info;
}

nlohmann::ordered_json SdkNetworkInfo::toJson() const
{
    return ValueRecordFields::toJsonObject<SdkNetworkInfo>(*this, kFields);
}

QString SdkNetworkInfo::toString() const
{
    return ValueRecordFields::textForm<SdkNetworkInfo>(QStringLiteral("SdkNetworkInfo("), *this, kFields);
}

std::size_t qHash(const SdkNetworkInfo& info, std::size_t seed) noexcept
{
    return ValueRecordFields::hashRecord<SdkNetworkInfo>("SdkNetworkInfo", info, kFields, seed);
}
