/*
 * Describes the install call for Request, which sends it and reads the data with onData.
 */
#include "nas_sdk/api/app_center/nas_app_install.h"

namespace {

AppCenterCall callOf(const QString& appName)
{
    AppCenterCall call;
    call.className = QStringLiteral("NasAppInstall");
    call.method = RequestMethod::post;
    call.path = QStringLiteral("/thirdApp/startInstall");
    // The nested key and value make an object; an empty name stays in as "".
    call.body = nlohmann::ordered_json {{"appName", appName.toStdString()}};
    return call;
}

} // namespace

NasAppInstall::NasAppInstall(const QString& appName)
    : Request(callOf(appName), &NasAppInstall::onData)
{
}

SdkAppItem NasAppInstall::onData(const Json& data)
{
    return SdkAppItem(data);
}
