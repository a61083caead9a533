#pragma once

#include "nas_sdk/api/app_center/request.h"
#include "nas_sdk/struct/sdk_device_setting_records.h"

#include <QString>

// The errors of this request: any member of the AuthErrors family.
using NasAppStartError = AuthErrors;

// Starts the app `appName`: POST "/thirdApp/startApp" with the body {appName} (an empty name
// left out).
class NasAppStart : public Request<SdkAppStartResult> {
public:
    explicit NasAppStart(const QString& appName);

    // The result read from a map; an empty one for anything else.
    static SdkAppStartResult onData(const Json& data);
};
