#include "nas_sdk/struct/sdk_network_info.h"

#include "nas_sdk/struct/value_record_fields.h"

namespace {

using Field = ValueRecordFields::Field<SdkNetworkInfo>;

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
    auto json = nlohmann::ordered_json::object();
    ValueRecordFields::write<SdkNetworkInfo>(json, *this, kFields);
    return json;
}

QString SdkNetworkInfo::toString() const
{
    QStringList parts;
    ValueRecordFields::appendText<SdkNetworkInfo>(parts, *this, kFields);
    return ValueRecordFields::joinText(QStringLiteral("SdkNetworkInfo("), parts);
}

std::size_t qHash(const SdkNetworkInfo& info, std::size_t seed) noexcept
{
    return ValueRecordFields::hash<SdkNetworkInfo>(info, kFields, ValueRecordFields::typeSeed("SdkNetworkInfo", seed));
}
