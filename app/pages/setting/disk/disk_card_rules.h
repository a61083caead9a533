#pragma once

#include "nas_sdk/struct/sdk_disk_records.h"
#include "nas_sdk/struct/sdk_storage_records.h"

#include <QColor>
#include <QString>

// What the disk cards show, from the records alone.
namespace disk_card {

// "SSD" for rotation 0, "HDD" otherwise (a missing rotation too).
QString kindOf(const SdkDiskInfo& disk);
// The colour of a health code: warning 3, critical 5, anything else normal.
QColor healthColour(qint64 code);
// The capacity of an internal disk; "--" without a size.
QString capacityOf(const SdkDiskInfo& disk);

// An external device's facts; a device without partitions shows "--" for what they decide.
struct ExternalFacts {
    bool usb = false;
    QString kind;
    QString interfaceName;
};
ExternalFacts externalFacts(const SdkFileUsbChildInfo& child);
QList<SdkFileUsbPart> partitionsOf(const SdkFileUsbChildInfo& child);
SdkFileUsbDeviceInfo deviceInfoOf(const SdkFileUsbChildInfo& child);
// "1.50 GB/2.00 GB"; "--" for a size of 0 or less and a free space below 0 or above the size.
QString partitionUsage(const SdkFileUsbPart& partition);

} // namespace disk_card
