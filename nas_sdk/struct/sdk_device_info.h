#pragma once

#include "nas_sdk/struct/sdk_value_traits.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <cstddef>
#include <optional>

struct SdkSimpleSystemStatus;
struct SdkDeviceInfoChanges;

// A device seen by local-network discovery, or one the cloud lists as on the same network. Read
// leniently: texts default to "", integers to -1, flags to false.
struct SdkDeviceInfo {
    QString nasSN;          // device serial; the identity of a device everywhere
    QString adminPhone;     // "" when none
    QString adminEmail;     // "" when none
    QString adminUsername;
    QString nasModel;
    qint64 nasStatus = -1;  // 0 initialising, 1 to be formatted or unregistered, 2 restore first, 3 disk missing, 5 ready
    QString addr;           // address on the local network (host, no scheme)
    QString updateTime;
    bool isStable = false;
    QString firmwareVersion;
    QString version;
    qint64 online = -1;     // 1 when the device is online
    QString outIp;          // outside (public) address
    QString heartBeatTime;
    QString magic;
    QString action;

    // Reads a JSON object (a non-object reads as an empty one). Throws
    // SdkFormatError when `runtimeType` is present but not text.
    static SdkDeviceInfo fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    // True when the device has an administrator: a phone or an e-mail is known.
    bool isRegist() const { return !adminPhone.isEmpty() || !adminEmail.isEmpty(); }

    // A copy with each given field replaced.
    SdkDeviceInfo copyWith(const SdkDeviceInfoChanges& changes) const;
    // A copy overlaid with a device's short status: its state, administrator and stable mark
    // replace these; the serial, the address and the rest stay.
    SdkDeviceInfo withSimpleStatus(const SdkSimpleSystemStatus& status) const;

    // "SdkDeviceEntity(nasSN: ..., adminPhone: ..., ...)"
    QString toString() const;

    bool operator==(const SdkDeviceInfo&) const = default;
};

// The fields that SdkDeviceInfo::copyWith replaces; the others are left empty.
struct SdkDeviceInfoChanges {
    std::optional<QString> nasSN;
    std::optional<QString> adminPhone;
    std::optional<QString> adminEmail;
    std::optional<QString> adminUsername;
    std::optional<QString> nasModel;
    std::optional<qint64> nasStatus;
    std::optional<QString> addr;
    std::optional<QString> updateTime;
    std::optional<bool> isStable;
    std::optional<QString> firmwareVersion;
    std::optional<QString> version;
    std::optional<qint64> online;
    std::optional<QString> outIp;
    std::optional<QString> heartBeatTime;
    std::optional<QString> magic;
    std::optional<QString> action;
};

std::size_t qHash(const SdkDeviceInfo& info, std::size_t seed = 0) noexcept;

template <>
struct SdkValueTraits<SdkDeviceInfo> : SdkValueRecordTraits<SdkDeviceInfo> {};
