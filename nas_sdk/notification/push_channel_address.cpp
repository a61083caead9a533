#include "nas_sdk/notification/push_channel_address.h"

#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/network/request_url.h"

#include <nlohmann/json.hpp>

namespace PushChannelAddress {

QUrl of(const QString& portalHost, const QString& sid, const QString& nas)
{
    QUrl address = NasEndpoints::httpsOn(portalHost);
    if (address.isEmpty()) {
        return {};
    }
    address.setScheme(QStringLiteral("wss"));
    address.setPath(RequestUrl::apiBasePath + QStringLiteral("/websocket"));
    nlohmann::ordered_json query = nlohmann::ordered_json::object();
    query["sid"] = sid.toStdString();
    query["nas"] = nas.toStdString();
    return RequestUrl::withQuery(address, query);
}

} // namespace PushChannelAddress
