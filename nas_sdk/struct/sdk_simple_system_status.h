#pragma once

#include "nas_sdk/struct/sdk_value_traits.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <cstddef>

// The short status a device gives before sign-in. Read leniently: texts default to "",
// integers to -1, flags to false.
struct SdkSimpleSystemStatus {
    QString nasSN;
    QString email;
    QString adminPhone;
    QString adminEmail;
    QString adminUsername;
    QString nasModel;
    qint64 nasStatus = -1; // `status`: 0 initialising, 1 to be formatted or unregistered, 2 restore first, 3 disk missing, 5 ready
    bool isStable = false;
    QString firmwareVersion;
    QString version;
    qint64 slotNum = -1;
    qint64 slotUsedNum = -1;
    bool nasRegistered = false;
    QString registerTime;
    QString firmwareVersionNo;
    bool isVPS = false;
    QString updatingTaskId;
    bool diskFail = false;
    bool diskInit = false;

    // Reads a JSON object (a non-object reads as an empty one). Throws
    // SdkFormatError when `runtimeType` is present but not text.
    static SdkSimpleSystemStatus fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    // True when the device has an administrator: a phone or an e-mail is known.
    bool isRegist() const { return !adminPhone.isEmpty() || !adminEmail.isEmpty(); }

    // "SdkDeviceEntity.simpleSystemStatus(nasSN: ..., email: ..., ...)"
    QString toString() const;

    bool operator==(const SdkSimpleSystemStatus&) const = default;
};

std::size_t qHash(const SdkSimpleSystemStatus& status, std::size_t seed = 0) noexcept;

template <>
struct SdkValueTraits<SdkSimpleSystemStatus> : SdkValueRecordTraits<SdkSimpleSystemStatus> {};
