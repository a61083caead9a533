#pragma once

#include "nas_sdk/struct/sdk_device_setting_records.h"
#include "nas_sdk/struct/sdk_storage_records.h"

#include <QList>
#include <QString>

namespace nas_file_manager {
class Translations;
}

// What the device manager's cards show, from the records alone.
namespace device_figures {

// A ring: its centre text and the share of it filled, always within 0..1 (a figure that is not
// a number shows "--" and an empty ring).
struct Ring {
    QString centre;
    double fraction = 0;
};

// `value` with one decimal and `unit`, filling value / full of the ring.
Ring ring(double value, double full, const QString& unit);

// The five load rings, in the card's order: processor use, processor temperature (/1000),
// disk busy, memory use, disk temperature (/100). A figure the device sent as no number reads
// as not a number.
QList<Ring> loadRings(const SdkPerformanceParameters& figures);

// "Network port" and the port's index (nothing for -1).
QString portTitle(const SdkNetworkWlan0& port, const nas_file_manager::Translations& texts);

struct DetailRow {
    QString caption;
    QString value;
};
// The selected port's details, in the card's order.
QList<DetailRow> portDetails(const SdkNetworkWlan0& port, const nas_file_manager::Translations& texts);

// The page's least height for the number of mounted partitions.
int minimumHeightFor(qsizetype partitions);

// A partition's used share as a ring; "--" for a size of 0 or less, or a free space below 0 or
// above the size.
Ring partitionRing(const SdkFileUsbPart& partition);
// The used and total amounts as number and unit; "--" where the partition gives none.
struct Amount {
    QString number;
    QString unit;
};
Amount usedAmount(const SdkFileUsbPart& partition);
Amount totalAmount(const SdkFileUsbPart& partition);

} // namespace device_figures
