#pragma once

#include "nas_router/page_context.h"
#include "nas_sdk/struct/sdk_photo_remote.h"

#include <QList>

#include <memory>

class FileDialogs;
class FileOperations;
class FileTransfers;

// Opens the full-window preview over the timeline's whole list at `index`, its delete, move,
// copy and download going through the file manager's operations on the page's dialogs.
namespace PhotoPreview {

struct Tools {
    std::shared_ptr<FileDialogs> dialogs;
    std::shared_ptr<FileOperations> operations;
    std::shared_ptr<FileTransfers> transfers;
};

void open(const PageContext& context, const QList<SdkPhotoRemote>& photos, int index, const Tools& tools);

} // namespace PhotoPreview
