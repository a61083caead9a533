#pragma once

#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_storage_records.h"

#include <QCoro/QCoroTask>

// The USB disks attached to the device ("/usb").
class NasUsb {
public:
    NasUsb() = delete;

    static QCoro::Task<SdkResponse<SdkFileUsbData>> getFileUsbInfo();
};
