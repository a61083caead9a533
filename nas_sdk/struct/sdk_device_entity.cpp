/*
 * Forwards the registration, JSON, text and hash calls through std::visit to whichever record the
 * entity holds, so a type added to the variant must offer isRegist, toJson, toString and qHash
 * too.
 */
#include "nas_sdk/struct/sdk_device_entity.h"

bool SdkDeviceEntity::isRegist() const
{
    return std::visit([](const auto& value) { return value.isRegist(); }, value_);
}

nlohmann::ordered_json SdkDeviceEntity::toJson() const
{
    return std::visit([](const auto& value) { return value.toJson(); }, value_);
}

QString SdkDeviceEntity::toString() const
{
    return std::visit([](const auto& value) { return value.toString(); }, value_);
}

std::size_t qHash(const SdkDeviceEntity& entity, std::size_t seed) noexcept
{
    return std::visit([seed](const auto& value) { return qHash(value, seed); }, entity.value());
}
