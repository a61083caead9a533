/*
 * Reads and writes the signed-in user's record as JSON, and gives its text form, equality and
 * hash. Simple members are described by two field tables, split at the place where the network
 * list belongs, because that list needs code of its own. Each function therefore runs in the same
 * three steps: leading fields, network entries, trailing fields. The `runtimeType` tag stands
 * outside both tables and is handled only when reading and writing JSON. A change to the network
 * step has to be made in all five functions.
 */
#include "nas_sdk/struct/sdk_user_info.h"

#include "nas_sdk/struct/value_record_fields.h"

#include <QStringList>

namespace {

using Json = nlohmann::ordered_json;
using Field = ValueRecordFields::Field<SdkUserInfo>;
using Info = SdkUserInfo;

// Given as the fourth value of the `sessionid` entry alone; the other entries leave that value
// out.
constexpr bool kSecret = true;

// The fields before `networkL`, in the device's key order.
const Field kLeadingFields[] = {
    {"sessionid", "sessionId", &Info::sessionId, kSecret},
    {"web_remote_addr", "webRemoteAddr", &Info::webRemoteAddr},
    {"portal_domain", "portalDomain", &Info::portalDomain},
    {"profile_photo", "profilePhoto", &Info::profilePhoto},
    {"kuai_dir", "kuaiDir", &Info::kuaiDir},
    {"used_mbytes", "usedMbytes", &Info::usedMbytes},
    {"nick_name", "nickName", &Info::nickName},
    {"user_name", "username", &Info::username},
    {"verysync_status", "verySyncStatus", &Info::verySyncStatus},
    {"bWriteDisk_Disable", "bWriteDiskDisable", &Info::bWriteDiskDisable},
    {"dcim_disable_time", "dcimDisableTime", &Info::dcimDisableTime},
    {"weixin_disable_time", "weixinDisableTime", &Info::weixinDisableTime},
    {"eth0_ip", "eth0Ip", &Info::eth0Ip},
    {"wlan0_ip", "wlan0Ip", &Info::wlan0Ip},
    {"phone_name", "phoneName", &Info::phoneName},
    {"foreign_visit", "foreignVisit", &Info::foreignVisit},
    {"newMsgNum", "newMsgNum", &Info::newMsgNum},
    {"newWXMsgNum", "newWXMsgNum", &Info::newWXMsgNum},
    {"dcim_auto", "dcimAuto", &Info::dcimAuto},
    {"weixin_auto", "weixinAuto", &Info::weixinAuto},
    {"status", "status", &Info::status},
    {"user_id", "id", &Info::id},
    {"uname", "uname", &Info::uname},
    {"phone", "phone", &Info::phone},
    {"email", "email", &Info::email},
    {"first_type", "firstType", &Info::firstType},
    {"weixin_dir", "weixinDir", &Info::weixinDir},
    {"dcim_dir", "dcimDir", &Info::dcimDir},
    {"term_type", "termType", &Info::termType},
    {"create_time", "createTime", &Info::createTime},
    {"diskfree_mbytes", "diskfreeMbytes", &Info::diskfreeMbytes},
    {"disksize_mbytes", "disksizeMbytes", &Info::disksizeMbytes},
    {"user_num", "userNum", &Info::userNum},
    {"sandbox_inited", "sandboxInited", &Info::sandboxInited},
    {"sandbox_opened", "sandboxOpened", &Info::sandboxOpened},
    {"photo_album_dir", "photoAlbumDir", &Info::photoAlbumDir},
    {"gender", "gender", &Info::gender},
    {"nas_model", "nasModel", &Info::nasModel},
    {"nas_sn", "nasSN", &Info::nasSN},
    {"term_uniq_id", "termUniqId", &Info::termUniqId},
    {"is_admin", "isAdmin", &Info::isAdmin},
    {"disk_changed", "diskChanged", &Info::diskChanged},
    {"is_first_login", "isFirstLogin", &Info::isFirstLogin},
    {"used_checktime", "usedCheckTime", &Info::usedCheckTime},
    {"zuvevo_bind", "zuVevoBind", &Info::zuVevoBind},
    {"display_phone_name", "displayPhoneName", &Info::displayPhoneName},
    {"task_id", "tkBackendUpgrade", &Info::tkBackendUpgrade},
    {"disk_init", "diskInit", &Info::diskInit},
    {"havePwd", "havePwd", &Info::havePwd},
    {"is_stable", "isStable", &Info::isStable},
    {"disk_fail", "disFail", &Info::disFail},
};

// Kept out of the tables because its value is a list of SdkNetworkInfo records, each with its own
// conversion, text form and hash.
constexpr const char* kNetworkKey = "networkL";

// The fields after `networkL`.
const Field kTrailingFields[] = {
    {"flow_svr", "flowSvr", &Info::flowSvr},
};

// Has no table entry, so the tag takes no part in toString(), operator== or qHash().
constexpr const char* kTagKey = "runtimeType";

} // namespace

SdkUserInfo SdkUserInfo::fromJson(const Json& json)
{
    // Checks the tag before anything is read, so a rejected object costs no field or network
    // parsing.
    ValueRecordFields::requireTextTag(json);
    SdkUserInfo info;
    ValueRecordFields::read<Info>(json, info, kLeadingFields);
    // Each element goes through SdkNetworkInfo::fromJson() and is appended in turn, so the entries
    // keep the device's order.
    for (const auto& element : FieldReaders::listReader(json, kNetworkKey)) {
        info.network.append(SdkNetworkInfo::fromJson(element));
    }
    ValueRecordFields::read<Info>(json, info, kTrailingFields);
    // A missing tag leaves runtimeType at the default it got when `info` was built. The null test
    // has to come first, because the pointer is dereferenced after it.
    if (const auto* tag = JsonText::find(json, kTagKey); tag != nullptr && tag->is_string()) {
        info.runtimeType = QString::fromStdString(tag->get<std::string>());
    }
    return info;
}

Json SdkUserInfo::toJson() const
{
    auto json = Json::object();
    ValueRecordFields::write<Info>(json, *this, kLeadingFields);
    auto entries = Json::array();
    for (const auto& entry : network) {
        entries.push_back(entry.toJson());
    }
    // Assigned between the two table writes because an ordered_json object keeps insertion order;
    // this puts `networkL` after `disk_fail` and before `flow_svr`.
    json[kNetworkKey] = std::move(entries);
    ValueRecordFields::write<Info>(json, *this, kTrailingFields);
    // Written even if the JSON that was read had no tag, so reading and writing back can add this
    // key.
    json[kTagKey] = runtimeType.toStdString();
    return json;
}

QString SdkUserInfo::toString() const
{
    QStringList parts;
    ValueRecordFields::appendText<Info>(parts, *this, kLeadingFields);
    QStringList entries;
    for (const auto& entry : network) {
        entries.append(entry.toString());
    }
    // The text form calls the list `network`, not `networkL` as in JSON. Two entries appear as
    // "network: [first, second]", and an empty list as "network: []".
    parts.append(QStringLiteral("network: [") + entries.join(QStringLiteral(", ")) + QLatin1Char(']'));
    ValueRecordFields::appendText<Info>(parts, *this, kTrailingFields);
    return ValueRecordFields::joinText(QStringLiteral("SdkUserInfoModel("), parts);
}

// Written out by hand over the tables and the network list, so two records that differ only in
// runtimeType are equal. A member added to the struct without a table entry would be ignored here
// as well.
bool SdkUserInfo::operator==(const SdkUserInfo& other) const
{
    return ValueRecordFields::equal<Info>(*this, other, kLeadingFields) && network == other.network
        && ValueRecordFields::equal<Info>(*this, other, kTrailingFields);
}

std::size_t qHash(const SdkUserInfo& info, std::size_t seed) noexcept
{
    // Must cover nothing that operator== leaves out, or equal records could hash differently. That
    // is why runtimeType is absent here too. The type name goes into the starting seed, and each
    // later step continues from the seed of the one before.
    seed = ValueRecordFields::hash<Info>(info, kLeadingFields, ValueRecordFields::typeSeed("SdkUserInfo", seed));
    for (const auto& entry : info.network) {
        // Each entry is hashed from seed 0 and then folded into the running seed, so an empty list
        // leaves the seed unchanged.
        seed = ValueRecordFields::combine(seed, qHash(entry, 0));
    }
    return ValueRecordFields::hash<Info>(info, kTrailingFields, seed);
}
