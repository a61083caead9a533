#pragma once

#include "nas_sdk/struct/sdk_object.h"

// The content partner's membership of the signed-in account.
class HSMemberInfo : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_BOOL(isVip, "isVip")
    SDK_STRING(vipExpireTime, "vipExpireTime") // a date-time text; "" when missing
};

// The `data` of the membership answer.
class HSInfo : public SdkObject {
public:
    using SdkObject::SdkObject;

    static HSInfo fromJson(const Json& map) { return HSInfo(map); }
    // The record at "info"; an empty one when it is no map.
    HSMemberInfo info() const { return HSMemberInfo(getMap("info")); }
    // True when the data holds an "info" map.
    bool hasInfo() const { return get("info").is_object(); }
};
