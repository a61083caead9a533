#pragma once

#include "nas_sdk/struct/sdk_value_traits.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <cstddef>

// One remembered local-network sign-in. The password never leaves the record through toJson()
// or toString(): the remembered entry keeps it in the secure key store under digest().
struct SdkLoginInfo {
    QString ip;             // IPv4 address of the device signed in to
    QString account;        // account name from the account tab (international region), else ""
    QString username;       // the name signed in with: account name, phone number or e-mail
    QString password;       // the password the user typed
    qint64 timestamp = 0;   // milliseconds since the epoch at the sign-in
    QString nasSn;          // serial of the device, "" when the screen had none
    QString countryISOCode; // ISO country code of the phone number's region

    // A JSON object read leniently (a missing `timestamp` reads -1; a `password` key, which only
    // older entries hold, is read too); any other value gives the empty record. Throws
    // SdkFormatError when `runtimeType` is present but not text.
    static SdkLoginInfo fromJson(const nlohmann::ordered_json& json);
    // {ip, account, username, timestamp, nasSn, countryISOCode}: no password.
    nlohmann::ordered_json toJson() const;

    // The entry key of the record: ip + "_" + username.
    QString digest() const { return ip + QLatin1Char('_') + username; }

    // "SdkLoginInfo(ip: ..., account: ..., ...)", the password left out.
    QString toString() const;

    bool operator==(const SdkLoginInfo&) const = default;
};

std::size_t qHash(const SdkLoginInfo& info, std::size_t seed = 0) noexcept;

template <>
struct SdkValueTraits<SdkLoginInfo> : SdkValueRecordTraits<SdkLoginInfo> {};
