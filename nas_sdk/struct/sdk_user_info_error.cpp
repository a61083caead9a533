/*
 * Holds a sign-in's non-user answer as one text, taken from JsonText, and writes, prints and
 * hashes it.
 */
#include "nas_sdk/struct/sdk_user_info_error.h"

#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/value_record_fields.h"

SdkUserInfoError SdkUserInfoError::fromValue(const nlohmann::ordered_json& value)
{
    return {JsonText::textOf(value)};
}

nlohmann::ordered_json SdkUserInfoError::toJson() const
{
    return {{"message", message.toStdString()}, {"runtimeType", "error"}};
}

QString SdkUserInfoError::toString() const
{
    return QStringLiteral("SdkUserInfoModel.error(message: ") + message + QLatin1Char(')');
}

std::size_t qHash(const SdkUserInfoError& error, std::size_t seed) noexcept
{
    // The caller's seed enters through typeSeed, so the message itself is hashed with 0.
    return ValueRecordFields::combine(ValueRecordFields::typeSeed("SdkUserInfoError", seed), qHash(error.message, 0));
}
