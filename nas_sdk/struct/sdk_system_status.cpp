#include "nas_sdk/struct/sdk_system_status.h"

#include "nas_sdk/struct/value_record_fields.h"

namespace {

using Status = SdkSystemStatus;
using Field = ValueRecordFields::Field<Status>;

const Field kFields[] = {
    {"nas_sn", "nasSN", &Status::nasSN},
    {"admin_phone", "adminPhone", &Status::adminPhone},
    {"admin_email", "adminEmail", &Status::adminEmail},
    {"admin_username", "adminUsername", &Status::adminUsername},
    {"nas_model", "nasModel", &Status::nasModel},
    {"status", "nasStatus", &Status::nasStatus},
    {"firmware_version", "firmwareVersion", &Status::firmwareVersion},
    {"version", "version", &Status::version},
    {"slot_num", "slotNum", &Status::slotNum},
    {"slot_used_num", "slotUsedNum", &Status::slotUsedNum},
    {"nas_registered", "nasRegistered", &Status::nasRegistered},
    {"register_time", "registerTime", &Status::registerTime},
    {"firmware_version_no", "firmwareVersionNo", &Status::firmwareVersionNo},
    {"isVPS", "isVPS", &Status::isVPS},
    {"uptime", "uptime", &Status::uptime},
    {"isLogined", "isLogined", &Status::isLogined},
    {"uptime_total_seconds", "uptimeTotalSeconds", &Status::uptimeTotalSeconds},
};

} // namespace

SdkSystemStatus SdkSystemStatus::fromJson(const nlohmann::ordered_json& json)
{
    ValueRecordFields::requireTextTag(json);
    SdkSystemStatus status;
    ValueRecordFields::read<Status>(json, status, kFields);
    return status;
}

nlohmann::ordered_json SdkSystemStatus::toJson() const
{
    auto json = nlohmann::ordered_json::object();
    ValueRecordFields::write<Status>(json, *this, kFields);
    return json;
}

QString SdkSystemStatus::toString() const
{
    QStringList parts;
    ValueRecordFields::appendText<Status>(parts, *this, kFields);
    return ValueRecordFields::joinText(QStringLiteral("SdkDeviceEntity.systemStatus("), parts);
}

std::size_t qHash(const SdkSystemStatus& status, std::size_t seed) noexcept
{
    return ValueRecordFields::hash<Status>(status, kFields, ValueRecordFields::typeSeed("SdkSystemStatus", seed));
}
