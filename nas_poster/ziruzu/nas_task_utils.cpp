/*
 * Asks the device for the membership, with no parameters, and maps the answer to HSInfo.
 */
#include "nas_poster/ziruzu/nas_task_utils.h"

#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_mappers.h"

QCoro::Task<SdkResponse<HSInfo>> NasTaskUtils::gethsMemberInfo()
{
    return NasHttp::get(QStringLiteral("/hs/get_hs_member_info"), NasHttp::Json::object(), SdkMappers::record<HSInfo>);
}
