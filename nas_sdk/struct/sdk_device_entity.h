#pragma once

#include "nas_sdk/struct/sdk_value_traits.h"

#include "nas_sdk/struct/sdk_device_info.h"
#include "nas_sdk/struct/sdk_simple_system_status.h"
#include "nas_sdk/struct/sdk_system_status.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <cstddef>
#include <variant>

// One device, as discovery or the cloud lists it (SdkDeviceInfo), or by its short status before
// sign-in (SdkSimpleSystemStatus) or its full status after sign-in (SdkSystemStatus). Callers
// know which of them they read and use that variant's fromJson; nothing in the data picks it.
class SdkDeviceEntity {
public:
    using Variant = std::variant<SdkDeviceInfo, SdkSimpleSystemStatus, SdkSystemStatus>;

    SdkDeviceEntity(SdkDeviceInfo info) : value_(std::move(info)) {}                       // NOLINT(google-explicit-constructor)
    SdkDeviceEntity(SdkSimpleSystemStatus status) : value_(std::move(status)) {}           // NOLINT(google-explicit-constructor)
    SdkDeviceEntity(SdkSystemStatus status) : value_(std::move(status)) {}                 // NOLINT(google-explicit-constructor)

    // True when the device has an administrator: a phone or an e-mail is known.
    bool isRegist() const;
    nlohmann::ordered_json toJson() const;
    // The variant's text form: "SdkDeviceEntity(", "SdkDeviceEntity.simpleSystemStatus(" or
    // "SdkDeviceEntity.systemStatus(" and every field.
    QString toString() const;

    // The variant, or null when this entity holds another one.
    const SdkDeviceInfo* deviceInfo() const { return std::get_if<SdkDeviceInfo>(&value_); }
    const SdkSimpleSystemStatus* simpleSystemStatus() const { return std::get_if<SdkSimpleSystemStatus>(&value_); }
    const SdkSystemStatus* systemStatus() const { return std::get_if<SdkSystemStatus>(&value_); }
    const Variant& value() const { return value_; }

    // Same variant and every field equal.
    bool operator==(const SdkDeviceEntity&) const = default;

private:
    Variant value_;
};

std::size_t qHash(const SdkDeviceEntity& entity, std::size_t seed = 0) noexcept;

template <>
struct SdkValueTraits<SdkDeviceEntity> : SdkValueRecordTraits<SdkDeviceEntity> {};
