/*
 * Reads the port state and switches bonding, each through a GET with an empty query. Only the read
 * maps its answer to a record; the switches take theirs as text.
 */
#include "nas_sdk/api/setting/nas_network.h"

#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_mappers.h"

using Json = nlohmann::ordered_json;

QCoro::Task<SdkResponse<SdkNetworkConfig2>> NasNetwork::getNetworkConfig2()
{
    return NasHttp::get(QStringLiteral("/network/getNetworkConfig2"), Json::object(),
        SdkMappers::record<SdkNetworkConfig2>);
}

QCoro::Task<SdkDummyResponse> NasNetwork::enableBondMode6()
{
    return NasHttp::get(QStringLiteral("/network/enableBondMode6"), Json::object(), SdkMappers::text);
}

QCoro::Task<SdkDummyResponse> NasNetwork::disableBondMode6()
{
    return NasHttp::get(QStringLiteral("/network/disableBondMode6"), Json::object(), SdkMappers::text);
}
