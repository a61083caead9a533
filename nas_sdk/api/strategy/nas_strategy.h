#pragma once

#include "nas_sdk/api/strategy/sdk_strategy_records.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

// The device's strategy endpoints ("/strategy"): which modules the device offers this client.
class NasStrategy {
public:
    using Json = nlohmann::ordered_json;

    NasStrategy() = delete;

    // GET "/strategy/getStrategy".
    static QCoro::Task<SdkResponse<SdkStrategyData>> getStrategy();
    // POST "/strategy/setNasStrategy" with the strategy object as the body, keys in the order
    // given; callers read status and msg only.
    static QCoro::Task<SdkDummyResponse> setNasStrategy(Json strategy);
};
