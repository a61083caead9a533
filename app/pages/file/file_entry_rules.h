#pragma once

#include <QList>
#include <QString>
#include <QStringView>

class SdkFileItem;
class SdkFileUsbPart;

// What the folder views show of a device listing.
namespace FileEntryRules {

// The device's switches that hide special folders.
struct Switches {
    bool ipc = true;        // the camera folders are shown
    bool countryZh = false; // the chat assistant's folders are shown
};

// True for "m3u8" (never shown), the camera folders ("摄像头收录", "Camera_Record") while `ipc`
// is off, and the chat assistant's folders ("微信备份机器人", "ZUVevo") unless the country is
// "ZH". Compares `file_name`.
bool hiddenBySwitches(const SdkFileItem& entry, Switches switches);

// True when a text holds a NUL or a bidirectional control (U+061C, U+200E, U+200F,
// U+202A..U+202E, U+2066..U+2069), which could make a name show as another one.
bool holdsHiddenControls(QStringView text);

// Why an entry cannot be shown, "" when it can: no `absolute_path`, or hidden controls in its
// path or name. Such entries are left out and logged.
QString unusableReason(const SdkFileItem& entry);

// USB rows: an `is_edisk` entry becomes a USB entry, and an entry whose path is a partition's
// `absolute_path` takes the partition's label as its name. Nothing changes without partitions.
void applyUsbLabels(QList<SdkFileItem>& usbRows, const QList<SdkFileUsbPart>& partitions);

} // namespace FileEntryRules
