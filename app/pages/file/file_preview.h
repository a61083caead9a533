#pragma once

#include "app/pages/video_player/player_entry.h"
#include "nas_sdk/struct/sdk_file_records.h"

#include <QList>

#include <functional>
#include <memory>

class ControllerRegistry;
class DialogHost;
class FileDialogs;
class FileEdits;
class FileOperations;
class FileTransfers;

// The full-window preview of device pictures and videos over a window's dialog overlay, as the
// file manager's pages open it: the menu's copy, move, delete, rename and download run the file
// manager's operations, toasts and questions show on its dialogs, and the play button opens the
// player window over the preview's list (or `openPlayer` when given).
class FilePreview {
public:
    struct Services {
        DialogHost* dialogs = nullptr;
        ControllerRegistry* controllers = nullptr;
        std::shared_ptr<FileDialogs> fileDialogs;
        std::shared_ptr<FileOperations> operations;
        std::shared_ptr<FileEdits> edits;
        std::shared_ptr<FileTransfers> transfers;
        std::function<void(PlayerEntry entry, qint64 startSeconds)> openPlayer; // empty: the player window
    };

    static void open(const Services& services, QList<SdkFileItem> list, int index, bool isFromFolder);
    // The same over entries of any kind (timeline photos); without `edits` nothing is renamed.
    static void openEntries(const Services& services, QList<PlayerEntry> entries, int index, bool isFromFolder);
};
