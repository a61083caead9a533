/*
 * Asks the device for its disks and has the shared client map the answer's data to one
 * SdkDiskList.
 */
#include "nas_sdk/api/setting/nas_disk.h"

#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_mappers.h"

using Json = nlohmann::ordered_json;

QCoro::Task<SdkResponse<SdkDiskList>> NasDisk::getDiskList()
{
    return NasHttp::get(QStringLiteral("/disk/getDiskList"), Json::object(), SdkMappers::record<SdkDiskList>);
}
