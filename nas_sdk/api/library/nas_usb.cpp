/*
 * Asks the device for its USB disks with one parameterless GET, read as one record.
 */
#include "nas_sdk/api/library/nas_usb.h"

#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_mappers.h"

QCoro::Task<SdkResponse<SdkFileUsbData>> NasUsb::getFileUsbInfo()
{
    return NasHttp::get(QStringLiteral("/usb/getUSBInfo"), NasHttp::Json::object(), SdkMappers::record<SdkFileUsbData>);
}
