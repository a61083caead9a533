#pragma once

#include "nas_sdk/struct/sdk_file_records.h"

#include <QList>

#include <memory>

class FileDialogs;
class FileEdits;
class FileOperations;
class FileTransfers;
class QWidget;
struct PageContext;

// The file manager's dialogs, device operations, edits and transfers for a list page outside
// the file page (search, favourites, recent, the bin), on the page's overlay and with the
// registered progress figures, and the preview that runs its menu through them.
struct ListFileManager {
    std::shared_ptr<FileDialogs> dialogs;
    std::shared_ptr<FileOperations> operations;
    std::shared_ptr<FileEdits> edits;
    std::shared_ptr<FileTransfers> transfers;

    // `dialogs` null: the file dialogs on the context's overlay. `owner` holds the system's
    // file chooser.
    static ListFileManager create(const PageContext& context, QWidget* owner, std::shared_ptr<FileDialogs> dialogs = nullptr);

    // The full-window preview of `list` at `index`, not opened from a folder (its menu offers
    // neither rename nor favourite), with the player window behind its play button.
    void openPreview(const PageContext& context, QList<SdkFileItem> list, int index) const;
};
