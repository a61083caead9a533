/*
 * Wires the preview window to the file manager's services by filling a set of callbacks and then
 * opening the page with them. Device files are first wrapped as shared entries, so both entry
 * points end in the same code. The callbacks hold the file services weakly: an open preview does
 * not keep them alive, and an action chosen after they are gone does nothing or reports no
 * success.
 */
#include "app/pages/file/file_preview.h"

#include "app/pages/file/file_edits.h"
#include "app/pages/file/file_operations.h"
#include "app/pages/file/file_transfers.h"
#include "app/pages/preview/preview_page.h"
#include "app/pages/video_player/videoPlayer/system_player_window.h"
#include "app/pages/widgets/file_dialogs/file_dialogs.h"
#include "nas_core/dialog/dialog_host.h"

#include <QPointer>

void FilePreview::open(const Services& services, QList<SdkFileItem> list, int index, bool isFromFolder)
{
    QList<PlayerEntry> entries;
    entries.reserve(list.size());
    // The list was passed by value, so its items can be moved out.
    for (SdkFileItem& entry : list) {
        entries.append(std::make_shared<SdkFileItem>(std::move(entry)));
    }
    openEntries(services, std::move(entries), index, isFromFolder);
}

void FilePreview::openEntries(const Services& services, QList<PlayerEntry> entries, int index, bool isFromFolder)
{
    PreviewPage::Services preview = PreviewPage::defaultServices(services.dialogs, services.controllers);
    const std::weak_ptr<FileDialogs> weakDialogs = services.fileDialogs;
    const std::weak_ptr<FileOperations> weakOperations = services.operations;
    const std::weak_ptr<FileEdits> weakEdits = services.edits;
    const std::weak_ptr<FileTransfers> weakTransfers = services.transfers;
    preview.player.toast = [weakDialogs](const QString& text) {
        if (const auto shown = weakDialogs.lock()) {
            shown->toast(text, std::chrono::milliseconds(1500));
        }
    };
    preview.player.confirm = [weakDialogs](QString title, QString content) -> QCoro::Task<std::optional<bool>> {
        // Locked before the first co_await, because captures live in the lambda object and not in
        // the coroutine frame. The local shared pointer then keeps the dialogs alive until the
        // answer arrives.
        const auto shown = weakDialogs.lock();
        if (shown == nullptr) {
            // Gives the same result as a question closed without an answer.
            co_return std::nullopt;
        }
        auto asking = shown->confirm(std::move(title), std::move(content), std::nullopt, std::nullopt);
        const std::optional<bool> answer = co_await std::move(asking);
        co_return answer;
    };
    preview.player.removeFile = [weakOperations](QString path) -> QCoro::Task<> {
        if (const auto operations = weakOperations.lock()) {
            FileOperations::RemoveRequest request;
            request.paths = QStringList {path};
            auto removing = operations->fileRemove(std::move(request));
            co_await std::move(removing);
        }
    };
    preview.player.moveFile = [weakOperations](QString path) -> QCoro::Task<bool> {
        const auto operations = weakOperations.lock();
        if (operations == nullptr) {
            // Tells the player that the file was not moved.
            co_return false;
        }
        FileOperations::Request request;
        request.paths = QStringList {path};
        auto moving = operations->fileMove(std::move(request));
        const bool moved = co_await std::move(moving);
        co_return moved;
    };
    preview.copy = [weakOperations](QString path) {
        if (const auto operations = weakOperations.lock()) {
            FileOperations::Request request;
            request.paths = QStringList {path};
            auto copying = operations->fileCopy(std::move(request));
            // The copy is not waited for, so its outcome does not come back to the preview.
            Q_UNUSED(copying)
        }
    };
    // Without edits the callback is not set here at all, rather than set to one that does nothing.
    if (services.edits != nullptr) {
        preview.rename = [weakEdits](PlayerEntry entry) {
            const auto edits = weakEdits.lock();
            // Only device files can be renamed here; for another kind of entry the cast gives null
            // and the request is dropped.
            const auto* file = dynamic_cast<const SdkFileItem*>(entry.playable());
            if (edits != nullptr && file != nullptr) {
                edits->fileRename(file->absolutePath(), file->fileName(), file->isFile());
            }
        };
    }
    preview.download = [weakTransfers](PlayerDownloadRequest request) {
        if (const auto transfers = weakTransfers.lock()) {
            auto downloading = transfers->download(DownloadItem {request.path, request.isFile, request.size, request.uname});
            Q_UNUSED(downloading)
        }
    };
    if (services.openPlayer) {
        preview.view.openPlayer = services.openPlayer;
    } else {
        // The host is a plain pointer in the services, so a QPointer guards it: once the host is
        // destroyed, the play button does nothing.
        preview.openPlayerWindow = [host = QPointer<DialogHost>(services.dialogs)](
                                       std::shared_ptr<PlayerSdk> playing, PlayerEntry entry, qint64 startSeconds) {
            if (host == nullptr) {
                return;
            }
            // A start of zero or less is passed as an invalid QVariant, meaning no start position
            // given; 90 is passed as 90.
            const QVariant start = startSeconds > 0 ? QVariant(startSeconds) : QVariant();
            // A MOV file plays in the system player's window, any other in the libmpv one; the
            // preview's list stays alive while either shows it.
            SystemPlayerWindow::openFile(*host, std::move(playing), entry, start);
        };
    }
    PreviewPage::open(std::move(entries), index, isFromFolder, std::move(preview));
}
