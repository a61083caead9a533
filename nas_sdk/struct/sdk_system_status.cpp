/*
 * Converts a device's full status between JSON and record, and gives its text form and hash. The
 * four functions share one field table and leave the work to ValueRecordFields. Its table is
 * separate from the one for SdkSimpleSystemStatus, so a key common to both has to be changed in
 * each.
 */
#include "nas_sdk/struct/sdk_system_status.h"

#include "nas_sdk/struct/value_record_fields.h"

namespace {

using Status = SdkSystemStatus;
using Field = ValueRecordFields::Field<Status>;

// Entries hold the JSON key, the text-form name and the member, e.g. `uptime_total_seconds`,
// uptimeTotalSeconds. A new member needs an entry here, or fromJson() leaves it at its default and
// toJson(), toString() and qHash() miss it.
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
    return ValueRecordFields::readRecord<Status>(json, kFields);
}

nlohmann::ordered_json SdkSystemStatus::toJson() const
{
    return ValueRecordFields::toJsonObject<Status>(*this, kFields);
}

QString SdkSystemStatus::toString() const
{
    return ValueRecordFields::textForm<Status>(QStringLiteral("SdkDeviceEntity.systemStatus("), *this, kFields);
}

// Equal records must hash alike, so the table may list only members that operator== compares; the
// defaulted operator compares them all.
std::size_t qHash(const SdkSystemStatus& status, std::size_t seed) noexcept
{
    return ValueRecordFields::hashRecord<Status>("SdkSystemStatus", status, kFields, seed);
}
