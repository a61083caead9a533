#pragma once

#include "nas_sdk/api/app_center/request.h"
#include "nas_sdk/struct/sdk_device_setting_records.h"

#include <QString>

// The errors of this request: any member of the AuthErrors family.
using NasAppDownloadError = AuthErrors;

// Downloads the app `appName` to the device: POST "/thirdApp/startDownload" with the body
// {appName} (an empty name left out). The progress arrives on the push channel.
class NasAppDownload : public Request<SdkAppDownloadResult> {
public:
    explicit NasAppDownload(const QString& appName);

    // The result read from a map; an empty one for anything else.
    static SdkAppDownloadResult onData(const Json& data);
};
