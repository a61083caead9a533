/*
 * Copies the list's records into shared player entries, in the same order so that the index still
 * points at the same one, and hands them to the file preview with the page's dialogs and tools.
 */
#include "app/pages/photo/photo_preview.h"

#include "app/pages/file/file_preview.h"
#include "app/pages/file_lists/list_page_frame.h"

namespace PhotoPreview {

void open(const PageContext& context, const QList<SdkPhotoRemote>& photos, int index, const Tools& tools)
{
    // An empty list ends here too, since no index is below a size of 0.
    if (index < 0 || index >= photos.size() || context.dialogs == nullptr) {
        return;
    }
    QList<PlayerEntry> entries;
    entries.reserve(photos.size());
    for (const SdkPhotoRemote& photo : photos) {
        entries.append(std::make_shared<SdkPhotoRemote>(photo));
    }
    FilePreview::Services services;
    services.dialogs = context.dialogs;
    services.controllers = &controllersOf(context);
    services.fileDialogs = tools.dialogs;
    services.operations = tools.operations;
    services.transfers = tools.transfers;
    FilePreview::openEntries(services, std::move(entries), index, false);
}

} // namespace PhotoPreview
