#pragma once

#include "nas_sdk/struct/sdk_object.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>

// Records for the account calls, the cloud's device list, the verification-code calls and some
// other device answers. Getters read the record's JSON when called: a missing or mistyped value
// gives "", -1 or false. `getterValue(name)` returns the getter of that name (a QString, qint64
// or bool; invalid when the record has none), for generic page code.

// One account of the device.
class SdkUserMemberInfo : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(name, "name")                // sent as `uname` to remove the account or change its remark
    SDK_STRING(phone_name, "phone_name")
    SDK_STRING(phone, "phone")
    SDK_STRING(email, "email")
    SDK_STRING(userName, "user_name")       // the account name
    SDK_BOOL(isAdmin, "is_admin")
    SDK_INT(status, "status")               // the account state
    SDK_STRING(forbidTime, "forbid_time")   // when the account was disabled
    SDK_INT(usedMbytes, "used_mbytes")
    SDK_STRING(memoName, "memo_name")       // the administrator's remark
    SDK_SET_STRING(setMemoName, "memo_name")
    SDK_STRING(profilePhoto, "profile_photo") // the avatar's device path
    SDK_STRING(createTime, "create_time")   // when the account was made, as the device writes it

    QVariant getterValue(QStringView name) const;

    // One record per element of `value`, in order (an element that is no JSON object gives an
    // empty record); a value that is no list gives none.
    static QList<SdkUserMemberInfo> getUserMemberInfoList(const Json& value);
};

// The answer of adding an account and of changing its user name, phone or e-mail.
class SdkUserAdd : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(msg, "msg")
    SDK_STRING(display_phone_name, "display_phone_name")

    QVariant getterValue(QStringView name) const;
};

// One device of the cloud device list.
class SdkNasListSvr : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(sn, "sn")                    // the device serial
    SDK_STRING(nasModel, "nas_model")
    SDK_STRING(phoneName, "phone_name")
    SDK_STRING(phone, "phone")
    SDK_STRING(email, "email")
    SDK_STRING(adminPhone, "admin_phone")
    SDK_SET_STRING(setAdminPhone, "admin_phone")
    SDK_INT(online, "online")               // 1 counts as online
    // Derived by the device-list page from `online` and written back through the setter;
    // from then on it reads what was written, whatever `online` says.
    SDK_BOOL(hasOnline, "has_online")
    SDK_SET_BOOL(setHasOnline, "has_online")
    SDK_STRING(createTime, "create_time")

    QVariant getterValue(QStringView name) const;

    // One record per element of `value`, in order; a value that is no list gives none. Every
    // element must be a JSON object: any other raises SdkFormatError, which fails the call.
    static QList<SdkNasListSvr> getNasListSvr(const Json& value);
};

// The answer of a verification-code request.
class SdkCaptchaData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(message, "message")          // the service's own explanation when it refuses

    QVariant getterValue(QStringView name) const;
};

// The answer of a verification-code check.
class SdkVerifyCaptcha : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_BOOL(captchaVerified, "captchaVerified")

    QVariant getterValue(QStringView name) const;
};

// The answer of the QR-code sign-in request.
class SdkLoginBarcodeInfo : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(png_path, "png_path")        // the address of the QR-code image
    SDK_STRING(ws_path, "ws_path")          // the WebSocket address on which the confirmation arrives

    QVariant getterValue(QStringView name) const;
};

// The answer of the base-domain call.
class SdkDomainData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(domain, "domain")            // a host name without scheme

    QVariant getterValue(QStringView name) const;
};

// What the device returns for copy, move and remove.
class SdkMsgDetail : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(taskId, "task_id")           // the device task to poll
    SDK_STRING(msg, "msg")
    SDK_INT(duplicationNum, "duplication_num") // the number of name conflicts

    QVariant getterValue(QStringView name) const;
};

// One device notification.
class SdkMessageList : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(title, "title")
    SDK_STRING(body, "body")

    QVariant getterValue(QStringView name) const;

    // One record per element of `value`, in order (an element that is no JSON object gives an
    // empty record); none, or a value that is no list, gives none.
    static QList<SdkMessageList> getMessageListList(const Json& value);
};
