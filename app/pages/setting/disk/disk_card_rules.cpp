/*
 * Turns raw disk records into the texts and colours that the disk cards show. The functions keep
 * no state, and each falls back to a fixed result when a record lacks usable values, so the cards
 * can print the results without checks of their own.
 */
#include "app/pages/setting/disk/disk_card_rules.h"

#include "app/pages/setting/disk/disk_size_format.h"
#include "nas_core/style/nas_palette.h"

namespace disk_card {

namespace {
const QString none = QStringLiteral("--");
}

QString kindOf(const SdkDiskInfo& disk) { return disk.rotation() == 0 ? QStringLiteral("SSD") : QStringLiteral("HDD"); }

QColor healthColour(qint64 code)
{
    const NasPalette& palette = NasPalette::current();
    if (code == 3) {
        return palette.warning;
    }
    if (code == 5) {
        return palette.danger;
    }
    return palette.success;
}

QString capacityOf(const SdkDiskInfo& disk)
{
    const qint64 size = disk.getInt("size");
    return size > 0 ? setting::diskFormatBytes(size) : none;
}

QList<SdkFileUsbPart> partitionsOf(const SdkFileUsbChildInfo& child) { return SdkFileUsbPart::getPartList(child.getList("part")); }

SdkFileUsbDeviceInfo deviceInfoOf(const SdkFileUsbChildInfo& child) { return SdkFileUsbDeviceInfo(child.getMap("deviceInfo")); }

// The first partition alone decides for the whole device. A path starting with "/usb" gives "USB"
// and "-"; any other gives that partition's own disk type and "SATA".
ExternalFacts externalFacts(const SdkFileUsbChildInfo& child)
{
    const QList<SdkFileUsbPart> parts = partitionsOf(child);
    if (parts.isEmpty()) {
        return ExternalFacts {false, none, none};
    }
    const SdkFileUsbPart& first = parts.first();
    const bool usb = first.absolutePath().startsWith(QStringLiteral("/usb"));
    return ExternalFacts {usb, usb ? QStringLiteral("USB") : first.diskType(), usb ? QStringLiteral("-") : QStringLiteral("SATA")};
}

QString partitionUsage(const SdkFileUsbPart& partition)
{
    const qint64 size = partition.size();
    const qint64 free = partition.fsavail();
    // A free space above the size would give a negative used amount. Free 0 (full) and free equal
    // to the size (empty) both pass.
    if (size <= 0 || free < 0 || free > size) {
        return none;
    }
    return setting::diskFormatBytes(size - free) + QLatin1Char('/') + setting::diskFormatBytes(size);
}

} // namespace disk_card
