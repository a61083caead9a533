/*
 * Converts a device's short status between JSON and record, and gives its text form and hash. A
 * single field table drives all four functions, each passing it to a ValueRecordFields helper.
 * Equality doesn't use the table: the header defaults it member by member.
 */
#include "nas_sdk/struct/sdk_simple_system_status.h"

#include "nas_sdk/struct/value_record_fields.h"

namespace {

using Status = SdkSimpleSystemStatus;
using Field = ValueRecordFields::Field<Status>;

// Each entry holds the JSON key, the name used in the text form, and the member, so `status` in
// JSON is nasStatus in toString(). A member left out here would keep its default after fromJson()
// and be missing from the other three functions, while operator== would still compare it.
const Field kFields[] = {
    {"nas_sn", "nasSN", &Status::nasSN},
    {"email", "email", &Status::email},
    {"admin_phone", "adminPhone", &Status::adminPhone},
    {"admin_email", "adminEmail", &Status::adminEmail},
    {"admin_username", "adminUsername", &Status::adminUsername},
    {"nas_model", "nasModel", &Status::nasModel},
    {"status", "nasStatus", &Status::nasStatus},
    {"is_stable", "isStable", &Status::isStable},
    {"firmware_version", "firmwareVersion", &Status::firmwareVersion},
    {"version", "version", &Status::version},
    {"slot_num", "slotNum", &Status::slotNum},
    {"slot_used_num", "slotUsedNum", &Status::slotUsedNum},
    {"nas_registered", "nasRegistered", &Status::nasRegistered},
    {"register_time", "registerTime", &Status::registerTime},
    {"firmware_version_no", "firmwareVersionNo", &Status::firmwareVersionNo},
    {"isVPS", "isVPS", &Status::isVPS},
    {"updating_task_id", "updatingTaskId", &Status::updatingTaskId},
    {"disk_fail", "diskFail", &Status::diskFail},
    {"disk_init", "diskInit", &Status::diskInit},
};

} // namespace

SdkSimpleSystemStatus SdkSimpleSystemStatus::fromJson(const nlohmann::ordered_json& json)
{
    return ValueRecordFields::readRecord<Status>(json, kFields);
}

nlohmann::ordered_json SdkSimpleSystemStatus::toJson() const
{
    return ValueRecordFields::toJsonObject<Status>(*this, kFields);
}

QString SdkSimpleSystemStatus::toString() const
{
    return ValueRecordFields::textForm<Status>(QStringLiteral("SdkDeviceEntity.simpleSystemStatus("), *this, kFields);
}

std::size_t qHash(const SdkSimpleSystemStatus& status, std::size_t seed) noexcept
{
    return ValueRecordFields::hashRecord<Status>("SdkSimpleSystemStatus", status, kFields, seed);
}
