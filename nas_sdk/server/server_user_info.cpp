/*
 * Fetches a user record from the address it is given, as a typed response.
 */
#include "nas_sdk/server/server_user_info.h"

#include "nas_sdk/network/nas_http.h"

namespace ServerUserInfo {

QCoro::Task<SdkResponse<SdkUserInfo>> getInfo(const QString& server)
{
    return NasHttp::get(server + QStringLiteral("/user/getInfo"), NasHttp::Json::object(), [](const NasHttp::Json& data) {
        // Null, a list or a text becomes {} here, so fromJson is only handed objects.
        return SdkUserInfo::fromJson(data.is_object() ? data : NasHttp::Json::object());
    });
}

} // namespace ServerUserInfo
