/*
 * Reads the strategy into a record and posts a new one, moving the caller's object into the
 * request body without touching its keys.
 */
#include "nas_sdk/api/strategy/nas_strategy.h"

#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_mappers.h"

QCoro::Task<SdkResponse<SdkStrategyData>> NasStrategy::getStrategy()
{
    return NasHttp::get(QStringLiteral("/strategy/getStrategy"), Json::object(), SdkMappers::record<SdkStrategyData>);
}

QCoro::Task<SdkDummyResponse> NasStrategy::setNasStrategy(Json strategy)
{
    return NasHttp::post(QStringLiteral("/strategy/setNasStrategy"), Json::object(), std::move(strategy),
        SdkMappers::text);
}
