/*
 * Decides which entries of a device listing are left out, and why, and renames USB rows after
 * their partitions. The functions keep no state; only applyUsbLabels changes what it is given.
 */
#include "app/pages/file/file_entry_rules.h"

#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_storage_records.h"

namespace FileEntryRules {

bool hiddenBySwitches(const SdkFileItem& entry, Switches switches)
{
    const QString name = entry.fileName();
    // The whole name must match, in the same case: "a.m3u8" stays visible.
    if (name == QLatin1String("m3u8")) {
        return true;
    }
    if (!switches.ipc && (name == QStringLiteral("摄像头收录") || name == QLatin1String("Camera_Record"))) {
        return true;
    }
    return !switches.countryZh && (name == QStringLiteral("微信备份机器人") || name == QLatin1String("ZUVevo"));
}

bool holdsHiddenControls(QStringView text)
{
    for (const QChar character : text) {
        // Going by UTF-16 units is enough, since none of these characters needs a surrogate pair.
        const char16_t unit = character.unicode();
        if (unit == 0 || unit == 0x061C || unit == 0x200E || unit == 0x200F || (unit >= 0x202A && unit <= 0x202E)
            || (unit >= 0x2066 && unit <= 0x2069)) {
            return true;
        }
    }
    return false;
}

QString unusableReason(const SdkFileItem& entry)
{
    const QString path = entry.absolutePath();
    if (path.isEmpty()) {
        return QStringLiteral("no absolute_path");
    }
    // Both are checked because the name is a field of its own and may differ from the path's last
    // part.
    if (holdsHiddenControls(path) || holdsHiddenControls(entry.fileName())) {
        return QStringLiteral("hidden control characters in its name");
    }
    return {};
}

void applyUsbLabels(QList<SdkFileItem>& usbRows, const QList<SdkFileUsbPart>& partitions)
{
    if (partitions.isEmpty()) {
        return;
    }
    for (SdkFileItem& row : usbRows) {
        if (row.getBool("is_edisk")) {
            row.set("is_usb", true);
        }
        for (const SdkFileUsbPart& partition : partitions) {
            // The search goes on after a match, so the last partition with this path gives the
            // label.
            if (partition.absolutePath() == row.absolutePath()) {
                row.setFileName(partition.label());
            }
        }
    }
}

} // namespace FileEntryRules
