/*
 * Assembles what a list page needs to act on files and opens the preview with the same objects.
 * create() settles the progress figures first, then the dialogs, because the operations, edits and
 * transfers built after them all share those dialogs. openPreview() hands the four members on and
 * can be called once create() has filled them.
 */
#include "app/pages/file_lists/list_file_manager.h"

#include "app/pages/file/file_edits.h"
#include "app/pages/file/file_operations.h"
#include "app/pages/file/file_preview.h"
#include "app/pages/file/file_sdk.h"
#include "app/pages/file/file_transfers.h"
#include "app/pages/file/local_file_chooser.h"
#include "app/pages/file/usb_model.h"
#include "app/pages/file_lists/list_page_frame.h"
#include "app/pages/widgets/file_dialogs/file_dialogs.h"
#include "app/transfers/transfer_queue.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/controller_registry.h"
#include "nas_router/page_context.h"
#include "nas_task/controller/task_file_opt_sdk.h"

ListFileManager ListFileManager::create(const PageContext& context, QWidget* owner, std::shared_ptr<FileDialogs> dialogs)
{
    ControllerRegistry& registry = controllersOf(context);
    // Figures already in the registry are reused, so pages on the same registry work with the same
    // ones.
    std::shared_ptr<TaskFileOptSdk> figures = registry.find<TaskFileOptSdk>();
    if (figures == nullptr) {
        figures = TaskFileOptSdk::registerIn(registry);
    }
    ListFileManager made;
    made.dialogs = std::move(dialogs);
    // Dialogs passed in by the caller are used as they are; the overlay, figures and USB model
    // below go only into newly made ones.
    if (made.dialogs == nullptr) {
        FileDialogs::Services dialogServices;
        dialogServices.host = context.dialogs;
        dialogServices.figures = figures;
        dialogServices.usbModel = registry.find<UsbModel>();
        made.dialogs = FileDialogs::create(std::move(dialogServices));
    }
    made.operations = std::make_shared<FileOperations>(FileOperations::Services {made.dialogs, figures, nullptr, {}});
    made.edits = std::make_shared<FileEdits>(FileEdits::Services {made.dialogs, nullptr, {}, {}});
    made.transfers = std::make_shared<FileTransfers>(
        FileTransfers::Services {made.dialogs, LocalFileChooser::system(owner), TransferQueue::inDatabase(), nullptr, {}});
    return made;
}

void ListFileManager::openPreview(const PageContext& context, QList<SdkFileItem> list, int index) const
{
    FilePreview::Services preview;
    preview.dialogs = context.dialogs;
    // Only the address is passed, so the registry has to live as long as the preview uses it.
    preview.controllers = &controllersOf(context);
    // This is the manager's own member, the file dialogs, while `context.dialogs` above is the
    // overlay's host.
    preview.fileDialogs = dialogs;
    preview.operations = operations;
    preview.edits = edits;
    preview.transfers = transfers;
    FilePreview::open(preview, std::move(list), index, false);
}
