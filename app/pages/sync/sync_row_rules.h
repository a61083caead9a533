#pragma once

#include "nas_sdk/struct/sdk_sync_records.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace nas_file_manager {
class Translations;
} // namespace nas_file_manager

// What a row of the sync table shows of its folder: its name, status and tooltip, rings, device
// counts, sizes and the place the name opens. The rules are data about the row; texts are looked
// up when the row is drawn, so that they follow the language.
namespace SyncRowRules {

// The last segment of `path` (all of it without a "/"), after "(Disc 2) " when the path lies on
// the second disk ("disk1") or "(Disc 1) " on the first ("disk0"). Characters that reorder text
// are written out.
QString displayName(const QString& path, const nas_file_manager::Translations& texts);

// The status cell, first rule that matches.
enum class Status {
    synchronizing,  // the sync ring
    scanning,       // the scan ring
    paused,         // the stop icon
    waiting,        // "Waiting for synchronization"
    preparing,      // "Preparing for synchronization"
    pathMissing,    // "Directory path does not exist"
    stoppedByError, // "Stopped - Error occurred"
    incomplete,     // "Incomplete", with the count of pull errors when it is shown
    inSync,         // the in-sync icon
    notSynced,      // the not-synced icon
};
struct StatusCell {
    Status status = Status::notSynced;
    std::optional<qint64> pullErrors; // shown after "Incomplete"
    friend bool operator==(const StatusCell&, const StatusCell&) = default;
};
StatusCell statusOf(const SdkVerySyncListItem& row);

// The status tooltip, first rule that matches.
enum class Tooltip { synchronizing, scanning, paused, pathMissing, stoppedByError, synchronized, incomplete, unSynchronized };
struct TooltipText {
    Tooltip tooltip = Tooltip::unSynchronized;
    std::optional<qint64> pullErrors;
    friend bool operator==(const TooltipText&, const TooltipText&) = default;
};
TooltipText tooltipOf(const SdkVerySyncListItem& row);

QString statusText(const StatusCell& cell, const nas_file_manager::Translations& texts);
QString tooltipText(const TooltipText& tooltip, const nas_file_manager::Translations& texts);

// A ring's fill (0..1) and label: "0%" when a value is missing (negative) or the divisor is 0;
// otherwise the ratio rounded to two decimals, as a whole percentage cut toward zero, at most
// "100%".
struct Ring {
    double value = 0;
    QString label;
    friend bool operator==(const Ring&, const Ring&) = default;
};
Ring ringOf(qint64 part, qint64 whole);

// "c/n": the peers other than this device (n) and the connected ones (c, 0 below two peers);
// "-" for a folder without peers.
QString devicesText(const SdkVerySyncListItem& row);
int deviceCount(const SdkVerySyncListItem& row);
int connectedDeviceCount(const SdkVerySyncListItem& row);

// A size in bytes as the table writes it; "-" when missing (negative).
QString sizeText(qint64 bytes);
// The rate the receive cell shows (while "syncing" and above 0), and the send cell's (while not
// "syncing" and above 0).
std::optional<qint64> receiveRate(const SdkVerySyncListItem& row);
std::optional<qint64> sendRate(const SdkVerySyncListItem& row);

// Where a click on the name opens the file manager: the part of `path` after its first segment
// equal to `uname` ("/" when nothing follows); none when no segment is equal to it.
std::optional<QString> nameTarget(const QString& path, const QString& uname);

// The devices dialog's connection kind and encryption.
QString connectionName(const QString& type, const nas_file_manager::Translations& texts);
QString cryptoName(const QString& crypto, const nas_file_manager::Translations& texts);

} // namespace SyncRowRules
