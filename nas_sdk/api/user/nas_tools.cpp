/*
 * Loads the stored endpoints first, because the request address is built from them, then posts
 * with an empty query and no body at all, and maps the data of the answer to a domain record.
 */
#include "nas_sdk/api/user/nas_tools.h"

#include "nas_sdk/api/user/cloud_address.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_mappers.h"

#include <memory>

QCoro::Task<SdkResponse<SdkDomainData>> NasTools::getBaseDomain()
{
    QCoro::Task<std::shared_ptr<NasEndpoints>> loading = NasEndpoints::load();
    const std::shared_ptr<NasEndpoints> endpoints = co_await std::move(loading);
    QCoro::Task<SdkResponse<SdkDomainData>> posting
        = NasHttp::post(CloudAddress::onCloudService(*endpoints, u"/tools/getBaseConfig"),
            NasHttp::Json::object(), std::nullopt, SdkMappers::record<SdkDomainData>);
    SdkResponse<SdkDomainData> response = co_await std::move(posting);
    co_return response;
}
