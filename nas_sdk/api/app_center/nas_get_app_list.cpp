/*
 * Describes a GET whose only parameter travels in the query, and reads the answer's data as a list
 * of apps.
 */
#include "nas_sdk/api/app_center/nas_get_app_list.h"

#include "nas_sdk/api/app_center/remove_empty_values.h"
#include "nas_sdk/struct/sdk_list_readers.h"

namespace {

AppCenterCall callOf(const QString& appName)
{
    AppCenterCall call;
    call.className = QStringLiteral("NasGetAppList");
    call.method = RequestMethod::get;
    call.path = QStringLiteral("/thirdApp/getAppData");
    call.query = nlohmann::ordered_json {{"appName", appName.toStdString()}};
    // Cleans the query in place, so an empty name leaves an empty map and no appName parameter.
    removeEmptyValues(call.query);
    return call;
}

} // namespace

NasGetAppList::NasGetAppList(const QString& appName)
    : Request(callOf(appName), &NasGetAppList::onData)
{
}

QList<SdkAppItem> NasGetAppList::onData(const Json& data)
{
    return SdkListReaders::everyElement<SdkAppItem>(data);
}
