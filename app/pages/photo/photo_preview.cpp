#include "app/pages/photo/photo_preview.h"

#include "app/pages/file/file_operations.h"
#include "app/pages/file/file_transfers.h"
#include "app/pages/file_lists/list_page_frame.h"
#include "app/pages/preview/preview_page.h"
#include "app/pages/video_player/player_window.h"
#include "app/pages/widgets/file_dialogs/file_dialogs.h"
#include "nas_core/dialog/dialog_host.h"

#include <QPointer>

namespace PhotoPreview {

void open(const PageContext& context, const QList<SdkPhotoRemote>& photos, int index, const Tools& tools)
{
    if (index < 0 || index >= photos.size() || context.dialogs == nullptr) {
        return;
    }
    QList<PlayerEntry> entries;
    entries.reserve(photos.size());
    for (const SdkPhotoRemote& photo : photos) {
        entries.append(std::make_shared<SdkPhotoRemote>(photo));
    }
    PreviewPage::Services preview = PreviewPage::defaultServices(context.dialogs, &controllersOf(context));
    const std::weak_ptr<FileDialogs> weakDialogs = tools.dialogs;
    const std::weak_ptr<FileOperations> weakOperations = tools.operations;
    const std::weak_ptr<FileTransfers> weakTransfers = tools.transfers;
    preview.player.toast = [weakDialogs](const QString& text) {
        if (const auto shown = weakDialogs.lock()) {
            shown->toast(text, std::chrono::milliseconds(1500));
        }
    };
    preview.player.confirm = [weakDialogs](QString title, QString content) -> QCoro::Task<std::optional<bool>> {
        const auto shown = weakDialogs.lock();
        if (shown == nullptr) {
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
            Q_UNUSED(copying)
        }
    };
    preview.download = [weakTransfers](PlayerDownloadRequest request) {
        if (const auto transfers = weakTransfers.lock()) {
            auto downloading = transfers->download(DownloadItem {request.path, request.isFile, request.size, request.uname});
            Q_UNUSED(downloading)
        }
    };
    preview.openPlayerWindow = [host = QPointer<DialogHost>(context.dialogs)](
                                   std::shared_ptr<PlayerSdk> playing, PlayerEntry entry, qint64 startSeconds) {
        if (host == nullptr) {
            return;
        }
        const QVariant start = startSeconds > 0 ? QVariant(startSeconds) : QVariant();
        MediaKitPlayerPage* window = PlayerWindow::openFile(*host, *playing, entry, start);
        if (window != nullptr) {
            // The window plays from the preview's list: it stays alive until the window is gone.
            QObject::connect(window, &QObject::destroyed, [keep = std::move(playing)] { Q_UNUSED(keep) });
        }
    };
    PreviewPage::open(std::move(entries), index, false, std::move(preview));
}

} // namespace PhotoPreview
