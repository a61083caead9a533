#pragma once

#include "nas_sdk/struct/sdk_value_traits.h"

#include "nas_sdk/struct/sdk_network_info.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

#include <cstddef>

// The signed-in account and its device, as given by a sign-in answer or "/user/getInfo". Each
// value is copied into a typed field on reading: texts default to "", integers to -1 and flags to
// false, so no answer fails to read. The record writes back in the same key layout for the local
// database.
struct SdkUserInfo {
    QString sessionId;          // sent as `sid` with every device request; never logged in the clear
    QString webRemoteAddr;
    QString portalDomain;       // cloud portal host of this device; "" is the default portal host
    QString profilePhoto;       // device path of the account's avatar
    QString kuaiDir;
    qint64 usedMbytes = -1;     // space used by the account, MB
    QString nickName;
    QString username;           // account name
    QString verySyncStatus;     // state of the folder-sync service
    bool bWriteDiskDisable = false; // the device refuses writes
    QString dcimDisableTime;
    QString weixinDisableTime;
    QString eth0Ip;
    QString wlan0Ip;
    QString phoneName;
    qint64 foreignVisit = -1;
    QString newMsgNum;          // a text, unlike newWXMsgNum
    qint64 newWXMsgNum = -1;
    qint64 dcimAuto = -1;
    qint64 weixinAuto = -1;
    qint64 status = -1;         // account status
    qint64 id = -1;             // account id on the device
    QString uname;              // device user id ("U1000" is the administrator)
    QString phone;
    QString email;
    QString firstType;
    QString weixinDir;
    QString dcimDir;            // device folder that receives photo backups
    QString termType;
    QString createTime;         // when the account was created, in the device's own format
    qint64 diskfreeMbytes = -1; // free disk space of the device, MB
    qint64 disksizeMbytes = -1; // disk size of the device, MB
    qint64 userNum = -1;
    qint64 sandboxInited = -1;
    qint64 sandboxOpened = -1;
    QString photoAlbumDir;
    QString gender;
    QString nasModel;           // model of the device
    QString nasSN;              // device serial; goes as `nas` with every device request
    QString termUniqId;
    bool isAdmin = false;
    bool diskChanged = false;
    bool isFirstLogin = false;
    QString usedCheckTime;
    qint64 zuVevoBind = -1;
    QString displayPhoneName;
    QString tkBackendUpgrade;
    bool diskInit = false;
    bool havePwd = false;
    bool isStable = false;
    bool disFail = false;
    QList<SdkNetworkInfo> network; // the device's network interfaces, in the device's order
    QString flowSvr;            // relay server address of the device; "" means no relay
    // The variant tag written as `runtimeType`; it takes no part in equality or hashing.
    QString runtimeType = QStringLiteral("default");

    // Reads a JSON object (a non-object reads as an empty one). Throws
    // SdkFormatError when `runtimeType` is present but not text.
    static SdkUserInfo fromJson(const nlohmann::ordered_json& json);
    // All keys in the device's layout, `networkL` as a list of interface objects, and
    // `runtimeType` last.
    nlohmann::ordered_json toJson() const;

    // "SdkUserInfoModel(sessionId: <masked>, webRemoteAddr: ..., ...)", for logs.
    QString toString() const;

    // Field by field, the tag left out.
    bool operator==(const SdkUserInfo& other) const;
};

std::size_t qHash(const SdkUserInfo& info, std::size_t seed = 0) noexcept;

template <>
struct SdkValueTraits<SdkUserInfo> : SdkValueRecordTraits<SdkUserInfo> {};
