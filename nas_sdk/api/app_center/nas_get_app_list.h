#pragma once

#include "nas_sdk/api/app_center/request.h"
#include "nas_sdk/struct/sdk_device_setting_records.h"

#include <QList>
#include <QString>

// The errors of this request: any member of the AuthErrors family.
using NasGetAppListError = AuthErrors;

// The apps of the app centre named `appName`: GET "/thirdApp/getAppData" with the query
// {appName} (left out when empty).
class NasGetAppList : public Request<QList<SdkAppItem>> {
public:
    explicit NasGetAppList(const QString& appName);

    // One app per element of a list, in order (an element that is no map gives an empty
    // record); anything else gives no apps.
    static QList<SdkAppItem> onData(const Json& data);
};
