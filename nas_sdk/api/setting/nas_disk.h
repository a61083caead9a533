#pragma once

#include "nas_sdk/struct/sdk_disk_records.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>

// The device's disks ("/disk").
class NasDisk {
public:
    NasDisk() = delete;

    // The disk list; its data is a disk list in every case (an empty one when the call failed).
    static QCoro::Task<SdkResponse<SdkDiskList>> getDiskList();
};
