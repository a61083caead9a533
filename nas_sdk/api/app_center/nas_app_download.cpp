/*
 * Describes the download call as a POST with a JSON body and hands it to Request together with the
 * reader for its data.
 */
#include "nas_sdk/api/app_center/nas_app_download.h"

#include "nas_sdk/api/app_center/remove_empty_values.h"

namespace {

AppCenterCall callOf(const QString& appName)
{
    AppCenterCall call;
    call.className = QStringLiteral("NasAppDownload");
    call.method = RequestMethod::post;
    call.path = QStringLiteral("/thirdApp/startDownload");
    nlohmann::ordered_json body {{"appName", appName.toStdString()}};
    // An empty name leaves {} as the body, not an absent body.
    call.body = std::move(removeEmptyValues(body));
    return call;
}

} // namespace

NasAppDownload::NasAppDownload(const QString& appName)
    : Request(callOf(appName), &NasAppDownload::onData)
{
}

SdkAppDownloadResult NasAppDownload::onData(const Json& data)
{
    return SdkAppDownloadResult(data);
}
