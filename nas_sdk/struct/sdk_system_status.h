#pragma once

#include "nas_sdk/struct/sdk_value_traits.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <cstddef>

// The full status of a device after sign-in. Read leniently: texts default to "", integers
// to -1, flags to false.
struct SdkSystemStatus {
    QString nasSN;
    QString adminPhone;
    QString adminEmail;
    QString adminUsername;
    QString nasModel;
    qint64 nasStatus = -1; // `status`: 0 initialising, 1 to be formatted or unregistered, 2 restore first, 3 disk missing, 5 ready
    QString firmwareVersion;
    QString version;
    qint64 slotNum = -1;
    qint64 slotUsedNum = -1;
    bool nasRegistered = false;
    QString registerTime;
    QString firmwareVersionNo;
    bool isVPS = false;
    QString uptime;
    bool isLogined = false;
    qint64 uptimeTotalSeconds = -1;

    // Reads a JSON object (a non-object reads as an empty one). Throws
    // SdkFormatError when `runtimeType` is present but not text.
    static SdkSystemStatus fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    // True when the device has an administrator: a phone or an e-mail is known.
    bool isRegist() const { return !adminPhone.isEmpty() || !adminEmail.isEmpty(); }

    // "SdkDeviceEntity.systemStatus(nasSN: ..., adminPhone: ..., ...)"
    QString toString() const;

    bool operator==(const SdkSystemStatus&) const = default;
};

std::size_t qHash(const SdkSystemStatus& status, std::size_t seed = 0) noexcept;

template <>
struct SdkValueTraits<SdkSystemStatus> : SdkValueRecordTraits<SdkSystemStatus> {};
