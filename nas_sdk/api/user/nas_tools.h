#pragma once

#include "nas_sdk/struct/sdk_account_records.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>

// The unsigned call of the maker's cloud service.
class NasTools {
public:
    NasTools() = delete;

    // The cloud portal's base domain: POST to the cloud service host's "/tools/getBaseConfig",
    // no body, no signature.
    static QCoro::Task<SdkResponse<SdkDomainData>> getBaseDomain();
};
