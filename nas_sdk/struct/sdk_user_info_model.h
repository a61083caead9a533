#pragma once

#include "nas_sdk/struct/sdk_value_traits.h"

#include "nas_sdk/struct/sdk_user_info.h"
#include "nas_sdk/struct/sdk_user_info_error.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <cstddef>
#include <variant>

// A sign-in or refresh answer's data: the signed-in user, or the error text of an answer
// whose data was no JSON object.
class SdkUserInfoModel {
public:
    using Variant = std::variant<SdkUserInfo, SdkUserInfoError>;

    SdkUserInfoModel(SdkUserInfo info) : value_(std::move(info)) {}         // NOLINT(google-explicit-constructor)
    SdkUserInfoModel(SdkUserInfoError error) : value_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

    // A JSON object reads as SdkUserInfo, whatever its tag; other values (text, list, number, null)
    // give an SdkUserInfoError carrying the value's text form. Throws SdkFormatError when an object
    // has a `runtimeType` that is not text.
    static SdkUserInfoModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    QString toString() const;

    bool isError() const { return std::holds_alternative<SdkUserInfoError>(value_); }
    // The user, or null for an error.
    const SdkUserInfo* userInfo() const { return std::get_if<SdkUserInfo>(&value_); }
    // The error, or null for a user.
    const SdkUserInfoError* error() const { return std::get_if<SdkUserInfoError>(&value_); }
    const Variant& value() const { return value_; }

    // Same variant and equal values.
    bool operator==(const SdkUserInfoModel&) const = default;

private:
    Variant value_;
};

std::size_t qHash(const SdkUserInfoModel& model, std::size_t seed = 0) noexcept;

template <>
struct SdkValueTraits<SdkUserInfoModel> : SdkValueRecordTraits<SdkUserInfoModel> {};
