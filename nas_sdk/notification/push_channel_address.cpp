/*
 * Picks the push channel's host and builds its secure WebSocket address by taking the https
 * address of that host and replacing scheme, path and query.
 */
#include "nas_sdk/notification/push_channel_address.h"

#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/network/request_url.h"

#include <nlohmann/json.hpp>

namespace PushChannelAddress {

QString hostOf(const NasEndpointsSettings& settings)
{
    return settings.pushHost.isEmpty() ? settings.portalHost : settings.pushHost;
}

QUrl of(const QString& host, const QString& sid, const QString& nas)
{
    QUrl address = NasEndpoints::httpsOn(host);
    // Tested before the scheme and path are set, which would make the address non-empty and hide
    // the bad host from callers that check isEmpty().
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
