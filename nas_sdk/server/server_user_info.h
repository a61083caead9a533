#pragma once

#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_user_info.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace ServerUserInfo {
// GET server + "/user/getInfo" on the shared client; data that is not a map reads as an empty
// record.
QCoro::Task<SdkResponse<SdkUserInfo>> getInfo(const QString& server);
} // namespace ServerUserInfo
