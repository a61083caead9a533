/*
 * Opens a list entry in one of two player windows and lets either window pass an entry to the
 * other. openFile chooses by path: a MOV file becomes the list's current entry and goes to open,
 * anything else goes to openMpv. The libmpv window comes back through openFile, which chooses
 * again, while the system player's page goes straight to openMpv. Both windows share one
 * PlayerSdk, kept alive by the connected lambdas, and the host is held weakly because it may go
 * first.
 */
#include "app/pages/video_player/videoPlayer/system_player_window.h"

#include "app/pages/video_player/player_sdk.h"
#include "app/pages/video_player/player_window.h"
#include "app/pages/video_player/videoPlayer/video_player_page.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_sdk/struct/playable_item.h"

#include <QPointer>
#include <QTimer>

namespace SystemPlayerWindow {

namespace {

void openMpv(DialogHost& host, std::shared_ptr<PlayerSdk> list, const PlayerEntry& entry, QVariant start,
    PlayerState::Services services)
{
    PlayerWindow::Services windows;
    const QPointer<DialogHost> guard(&host);
    windows.openSystemPlayer = [guard, list, services](const PlayerEntry& handed) {
        if (guard != nullptr) {
            openFile(*guard, list, handed, QVariant(), services);
        }
    };
    MediaKitPlayerPage* window = PlayerWindow::openFile(host, *list, entry, std::move(start), windows);
    if (window != nullptr) {
        // The slot does nothing; its capture is what counts. Qt drops the lambda with the
        // connection when the window is destroyed, so the list lives at least that long.
        QObject::connect(window, &QObject::destroyed, [keep = list] { Q_UNUSED(keep) });
    }
}

} // namespace

void openFile(DialogHost& host, std::shared_ptr<PlayerSdk> list, const PlayerEntry& entry, QVariant start,
    PlayerState::Services services)
{
    const PlayableItem* item = PlayerEntries::playable(entry);
    if (item == nullptr || !PlayerState::isMovFile(item->absolutePath())) {
        openMpv(host, std::move(list), entry, std::move(start), std::move(services));
        return;
    }
    const QList<PlayerEntry>& items = list->items.value();
    const qsizetype at = items.indexOf(entry);
    // An entry outside the list replaces it with a list of one. An entry found at 2 while another
    // is current passes the same items on with index 2; one already current changes nothing.
    if (at < 0) {
        list->initPlayer(0, {entry});
        list->currentIndex = 0;
    } else if (list->currentItem() != entry) {
        list->initPlayer(static_cast<int>(at), items);
        list->currentIndex = static_cast<int>(at);
    }
    open(host, std::move(list), std::move(start), std::move(services));
}

VideoPlayerPage* open(DialogHost& host, std::shared_ptr<PlayerSdk> list, QVariant start, PlayerState::Services services)
{
    const QPointer<DialogHost> guard(&host);
    VideoPlayerPage* page = nullptr;
    DialogOptions options;
    options.keepSingle = true;
    options.clickMaskDismiss = false;
    options.fillWindow = true;
    host.show(
        VideoPlayerPage::tag,
        [&] {
            page = new VideoPlayerPage(*list, host, start, services);
            QObject::connect(page, &QObject::destroyed, [keep = list] { Q_UNUSED(keep) });
            QObject::connect(page, &VideoPlayerPage::closeRequested, page, [guard] {
                if (guard != nullptr) {
                    guard->close(VideoPlayerPage::tag);
                }
            });
            QObject::connect(page, &VideoPlayerPage::handOverRequested, page, [guard, list, services](const PlayerEntry& entry) {
                // Closed first: the two windows never play at once.
                QTimer::singleShot(0, [guard, list, services, entry] {
                    if (guard == nullptr) {
                        return;
                    }
                    guard->close(VideoPlayerPage::tag);
                    openMpv(*guard, list, entry, QVariant(), services);
                });
            });
            return page;
        },
        options);
    return page;
}

} // namespace SystemPlayerWindow
