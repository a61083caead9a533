/*
 * Reads, writes, prints and hashes a device record through one shared table of its fields, so
 * these operations agree on which fields exist. Changed copies take another path: a short status
 * becomes a set of optional changes, which are applied to a copy while the original stays as it
 * was.
 */
#include "nas_sdk/struct/sdk_device_info.h"

#include "nas_sdk/struct/sdk_simple_system_status.h"
#include "nas_sdk/struct/value_record_fields.h"

namespace {

using Info = SdkDeviceInfo;
using Field = ValueRecordFields::Field<Info>;

// A new member needs a row here, or it drops out of the JSON, the text and the hash while the
// defaulted operator== still compares it.
const Field kFields[] = {
    {"nas_sn", "nasSN", &Info::nasSN},
    {"admin_phone", "adminPhone", &Info::adminPhone},
    {"admin_email", "adminEmail", &Info::adminEmail},
    {"admin_username", "adminUsername", &Info::adminUsername},
    {"nas_model", "nasModel", &Info::nasModel},
    {"nas_status", "nasStatus", &Info::nasStatus},
    {"addr", "addr", &Info::addr},
    {"update_time", "updateTime", &Info::updateTime},
    {"is_stable", "isStable", &Info::isStable},
    {"firmware_version", "firmwareVersion", &Info::firmwareVersion},
    {"version", "version", &Info::version},
    {"online", "online", &Info::online},
    {"out_ip", "outIp", &Info::outIp},
    {"heart_beat_time", "heartBeatTime", &Info::heartBeatTime},
    {"magic", "magic", &Info::magic},
    {"action", "action", &Info::action},
};

// An engaged optional replaces the target even when it holds "" or -1, so a change can clear a
// field; only an unset one keeps the old value.
template <class T>
void replace(T& target, const std::optional<T>& change)
{
    if (change) {
        target = *change;
    }
}

} // namespace

SdkDeviceInfo SdkDeviceInfo::fromJson(const nlohmann::ordered_json& json)
{
    return ValueRecordFields::readRecord<Info>(json, kFields);
}

nlohmann::ordered_json SdkDeviceInfo::toJson() const
{
    return ValueRecordFields::toJsonObject<Info>(*this, kFields);
}

SdkDeviceInfo SdkDeviceInfo::copyWith(const SdkDeviceInfoChanges& changes) const
{
    // This list is separate from the table above: a field added to SdkDeviceInfoChanges has no
    // effect until it gets its own line here.
    SdkDeviceInfo copy = *this;
    replace(copy.nasSN, changes.nasSN);
    replace(copy.adminPhone, changes.adminPhone);
    replace(copy.adminEmail, changes.adminEmail);
    replace(copy.adminUsername, changes.adminUsername);
    replace(copy.nasModel, changes.nasModel);
    replace(copy.nasStatus, changes.nasStatus);
    replace(copy.addr, changes.addr);
    replace(copy.updateTime, changes.updateTime);
    replace(copy.isStable, changes.isStable);
    replace(copy.firmwareVersion, changes.firmwareVersion);
    replace(copy.version, changes.version);
    replace(copy.online, changes.online);
    replace(copy.outIp, changes.outIp);
    replace(copy.heartBeatTime, changes.heartBeatTime);
    replace(copy.magic, changes.magic);
    replace(copy.action, changes.action);
    return copy;
}

SdkDeviceInfo SdkDeviceInfo::withSimpleStatus(const SdkSimpleSystemStatus& status) const
{
    // Designated initialisers must follow the declaration order of SdkDeviceInfoChanges. An empty
    // phone and e-mail in the status overwrite known ones, after which isRegist() is false for the
    // copy.
    return copyWith({
        .adminPhone = status.adminPhone,
        .adminEmail = status.adminEmail,
        .adminUsername = status.adminUsername,
        .nasStatus = status.nasStatus,
        .isStable = status.isStable,
    });
}

QString SdkDeviceInfo::toString() const
{
    return ValueRecordFields::textForm<Info>(QStringLiteral("SdkDeviceEntity("), *this, kFields);
}

std::size_t qHash(const SdkDeviceInfo& info, std::size_t seed) noexcept
{
    return ValueRecordFields::hashRecord<Info>("SdkDeviceInfo", info, kFields, seed);
}
