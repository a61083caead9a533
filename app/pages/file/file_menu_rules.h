#pragma once

#include "nas_core/file_action/file_action_type.h"

#include <QList>
#include <QString>

#include <vector>

class SdkFileItem;

// What the entries of a folder view offer: the kinds of entry, the rows of the two context menus,
// the buttons of the selection bars and the more-actions list. Plain functions, no widget.
namespace FileMenuRules {

// The folder the entries are listed in, and the device.
struct Where {
    QString folder;                 // the folder's path
    bool isUsb = false;             // the folder lies on a USB disk
    bool hasZirUzuM3u8File = false; // the folder belongs to the partner or camera areas
    bool isQ8 = false;              // the flash-storage model
    bool isRaid = false;            // mirrored disks (RAID1)
};

bool isTopLevelUsb(const SdkFileItem& entry);   // is_usb and file_path "/"
bool isUsbEntry(const SdkFileItem& entry);      // is_usb
bool isSystem(const SdkFileItem& entry);        // is_sys_dir
bool isZuvevo(const SdkFileItem& entry);        // is_zuvevo
bool isArchive(const SdkFileItem& entry);       // file_ext_name "zip", "rar" or "7z", exactly
bool isM3u8Path(const QString& path);           // begins with "/m3u8"
// The entry's path begins with "/m3u8", or its folder belongs to the partner area.
bool inPartnerArea(const SdkFileItem& entry, const Where& where);
// A top-level USB disk or a system folder: never selected by clicks, ranges, drags or select-all.
bool canNotBeSelected(const SdkFileItem& entry);

// The rows of the context menus.
enum class Row { open, showInFolder, remove, move, copy, rename, share, unshare, dual, undual, download, decompression,
    favorite, details };
QString toString(Row row);

// The menu of one entry, in its order ("Show in folder" while its local copy is there: status 1).
std::vector<Row> singleEntryRows(const SdkFileItem& entry, const Where& where);

// The menu of several entries: delete, move, copy, download, each offered only when every
// selected entry allows it (by the one-entry menu's rule for that action; delete also needs
// every entry to be neither a system folder nor a USB entry, nor in the partner area).
std::vector<Row> severalEntryRows(const QList<SdkFileItem>& selected, const Where& where);

// What each entry allows, whichever control offers it (the one-entry menu's conditions, with the
// partner area read from the entry's own path).
bool allowsDelete(const SdkFileItem& entry, const Where& where);
bool allowsMove(const SdkFileItem& entry, const Where& where);
bool allowsCopy(const SdkFileItem& entry);
bool allowsDownload(const SdkFileItem& entry, const Where& where);
bool allowsRename(const SdkFileItem& entry, const Where& where);
bool allowsFavorite(const SdkFileItem& entry, const Where& where);
bool allowsShare(const SdkFileItem& entry, const Where& where);
bool allowsDual(const SdkFileItem& entry, const Where& where);
// True when every entry passes (and there is at least one).
template <class Rule>
bool everyAllows(const QList<SdkFileItem>& entries, Rule rule)
{
    if (entries.isEmpty()) {
        return false;
    }
    for (const SdkFileItem& entry : entries) {
        if (!rule(entry)) {
            return false;
        }
    }
    return true;
}

// The buttons of the selection bar of a folder.
enum class BarButton { remove, details, download, move, copy, more };
QString toString(BarButton button);
// `selected`: the loaded entries of the selection; `count`: how many paths are selected.
// Device folders: Delete (not under "/m3u8") and Details (one entry) in the partner area,
// otherwise Download, Move and More; USB folders: Download, Copy and Details (one entry).
// Download, Move, Copy and Delete need every selected entry to allow them; in the USB bar the
// download and copy rights of USB entries count.
std::vector<BarButton> barButtons(const QList<SdkFileItem>& selected, int count, const Where& where);

// The more-actions list (copy, delete, then for one entry rename, share or cancel sharing,
// favourite, dual backup or cancel it, and details), each action only when every selected
// entry allows it. `first`: the loaded entry of the first selected path, when loaded.
std::vector<FileActionType> getActions(const QList<SdkFileItem>& selected, const SdkFileItem* first, int count,
    const Where& where);

} // namespace FileMenuRules
