/*
 * Picks the user or the error by the JSON's shape, then passes writing, printing and hashing to
 * whichever is held.
 */
#include "nas_sdk/struct/sdk_user_info_model.h"

SdkUserInfoModel SdkUserInfoModel::fromJson(const nlohmann::ordered_json& json)
{
    // The tag is not looked at: an object tagged "error" still reads as a user.
    if (json.is_object()) {
        return SdkUserInfo::fromJson(json);
    }
    return SdkUserInfoError::fromValue(json);
}

nlohmann::ordered_json SdkUserInfoModel::toJson() const
{
    return std::visit([](const auto& value) { return value.toJson(); }, value_);
}

QString SdkUserInfoModel::toString() const
{
    return std::visit([](const auto& value) { return value.toString(); }, value_);
}

std::size_t qHash(const SdkUserInfoModel& model, std::size_t seed) noexcept
{
    return std::visit([seed](const auto& value) { return qHash(value, seed); }, model.value());
}
