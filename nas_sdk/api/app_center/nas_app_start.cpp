/*
 * Describes the start call for Request and supplies its reader.
 */
#include "nas_sdk/api/app_center/nas_app_start.h"

#include "nas_sdk/api/app_center/remove_empty_values.h"

namespace {

AppCenterCall callOf(const QString& appName)
{
    AppCenterCall call;
    call.className = QStringLiteral("NasAppStart");
    call.method = RequestMethod::post;
    call.path = QStringLiteral("/thirdApp/startApp");
    nlohmann::ordered_json body {{"appName", appName.toStdString()}};
    // The cleaning works on the named local and returns a reference to it, so the move takes the
    // cleaned map without a copy.
    call.body = std::move(removeEmptyValues(body));
    return call;
}

} // namespace

NasAppStart::NasAppStart(const QString& appName)
    : Request(callOf(appName), &NasAppStart::onData)
{
}

SdkAppStartResult NasAppStart::onData(const Json& data)
{
    return SdkAppStartResult(data);
}
