#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <cstddef>

// What a sign-in answered instead of a user object: the text form of its `data`.
struct SdkUserInfoError {
    QString message;

    // The text form of any decoded JSON value: a text as it is, null as "null", lists and maps
    // as a bracketed debug text.
    static SdkUserInfoError fromValue(const nlohmann::ordered_json& value);
    // {message, runtimeType: "error"}
    nlohmann::ordered_json toJson() const;

    // "SdkUserInfoModel.error(message: ...)"
    QString toString() const;

    bool operator==(const SdkUserInfoError&) const = default;
};

std::size_t qHash(const SdkUserInfoError& error, std::size_t seed = 0) noexcept;
