/*
 * Reads, writes, prints and hashes the SdkLoginInfo record by handing two field tables to the
 * ValueRecordFields helpers. Reading and hashing walk both tables, while toJson() and toString()
 * walk kPublicFields alone, which is what keeps the password out of their results.
 */
#include "nas_sdk/struct/sdk_login_info.h"

#include "nas_sdk/struct/value_record_fields.h"

namespace {

using Info = SdkLoginInfo;
using Field = ValueRecordFields::Field<Info>;

// The fields written to JSON and shown in the text form, in declaration order.
const Field kPublicFields[] = {
    {"ip", "ip", &Info::ip},
    {"account", "account", &Info::account},
    {"username", "username", &Info::username},
    {"timestamp", "timestamp", &Info::timestamp},
    {"nasSn", "nasSn", &Info::nasSn},
    {"countryISOCode", "countryISOCode", &Info::countryISOCode},
};

// Kept apart from kPublicFields because a field listed there is written and shown.
const Field kPasswordField[] = {
    {"password", "password", &Info::password, true},
};

} // namespace

SdkLoginInfo SdkLoginInfo::fromJson(const nlohmann::ordered_json& json)
{
    // Tested before the tag check, so a list or null gives the empty record instead of an
    // exception.
    if (!json.is_object()) {
        return {};
    }
    ValueRecordFields::requireTextTag(json);
    SdkLoginInfo info;
    ValueRecordFields::read<Info>(json, info, kPublicFields);
    ValueRecordFields::read<Info>(json, info, kPasswordField);
    return info;
}

nlohmann::ordered_json SdkLoginInfo::toJson() const
{
    auto json = nlohmann::ordered_json::object();
    ValueRecordFields::write<Info>(json, *this, kPublicFields);
    return json;
}

QString SdkLoginInfo::toString() const
{
    QStringList parts;
    ValueRecordFields::appendText<Info>(parts, *this, kPublicFields);
    return ValueRecordFields::joinText(QStringLiteral("SdkLoginInfo("), parts);
}

std::size_t qHash(const SdkLoginInfo& info, std::size_t seed) noexcept
{
    // The hash of the public fields seeds that of the password, so all the fields operator==
    // compares count.
    seed = ValueRecordFields::hash<Info>(info, kPublicFields, ValueRecordFields::typeSeed("SdkLoginInfo", seed));
    return ValueRecordFields::hash<Info>(info, kPasswordField, seed);
}
