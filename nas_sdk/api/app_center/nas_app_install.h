#pragma once

#include "nas_sdk/api/app_center/request.h"
#include "nas_sdk/struct/sdk_device_setting_records.h"

#include <QString>

// The errors of this request: any member of the AuthErrors family.
using NasAppInstallError = AuthErrors;

// Installs the app `appName`: POST "/thirdApp/startInstall" with the body {appName}, sent even
// when the name is empty.
class NasAppInstall : public Request<SdkAppItem> {
public:
    explicit NasAppInstall(const QString& appName);

    // The app read from a map; an empty record for anything else.
    static SdkAppItem onData(const Json& data);
};
