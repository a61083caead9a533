#pragma once

#include "nas_poster/ziruzu/hs_info.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>

// Device calls of the content partner.
class NasTaskUtils {
public:
    NasTaskUtils() = delete;

    // GET "/hs/get_hs_member_info" on the current device, with the session.
    static QCoro::Task<SdkResponse<HSInfo>> gethsMemberInfo();
};
