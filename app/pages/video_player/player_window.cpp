/*
 * Builds the player window and the panels over it as dialogs of one host and wires their signals.
 * openFile() and openFilm() first bring the shared list to the wanted entry, then both end in
 * open(), which creates the page. From there the page's signals open the panels or close the
 * window. Handlers that open or close a dialog test a QPointer to the host first, while the list,
 * the page and its state are captured by plain reference or pointer: the list must outlive the
 * window, and the page its panels.
 */
#include "app/pages/video_player/player_window.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/video_player/player_sdk.h"
#include "app/pages/video_player/stream_session.h"
#include "app/pages/video_player/widget/episodes_panel.h"
#include "app/pages/video_player/widget/spu_select.h"
#include "app/pages/video_player/widget/spu_select_state.h"
#include "app/pages/video_player/widget/track_select_panel.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/utils/toast.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"

#include <QTimer>

namespace {

// Both kinds of track share one panel tag, so closing by that tag ends whichever is shown.
void openTracks(DialogHost& host, PlayerKitState& state, TrackSelectPanel::Kind kind, MediaKitPlayerPage& page)
{
    DialogOptions options;
    options.keepSingle = true;
    options.clearBackdrop = true;
    host.show(TrackSelectPanel::tag, [&state, kind, &page, host = QPointer<DialogHost>(&host)] {
        auto* panel = new TrackSelectPanel(kind, state);
        QObject::connect(panel, &TrackSelectPanel::closeRequested, panel, [host] {
            if (host != nullptr) {
                host->close(TrackSelectPanel::tag);
            }
        });
        // Queued, so the page's signal, which opens the subtitle file chooser, goes out only after
        // the panel's emitting code has returned to the event loop.
        QObject::connect(panel, &TrackSelectPanel::subtitleFilesRequested, &page, &MediaKitPlayerPage::subtitleFilesRequested,
            Qt::QueuedConnection);
        return panel;
    }, options);
}

void openEpisodes(DialogHost& host, PlayerSdk& list, MediaKitPlayerPage& page)
{
    DialogOptions options;
    options.keepSingle = true;
    options.clearBackdrop = true;
    // Grabbed before show(), so the picture is taken before the panel exists; the factory keeps
    // its own copy of the image.
    const QImage frame = page.grabFrame();
    host.show(EpisodesPanel::tag, [&list, &page, frame, host = QPointer<DialogHost>(&host)] {
        PlayerKitState& state = page.state();
        EpisodesPanel::Actions actions;
        // Playing goes through the page's state, so the running window switches to the chosen
        // entry and no second one is opened.
        actions.play = [&state](const PlayerEntry& entry, int row) { state.playEpisode(entry, row); };
        actions.allowHiding = [&state] { state.canHideControls = true; };
        actions.images = ImageLoader::current();
        actions.filmOwner = StreamSession::current().uname;
        auto* panel = new EpisodesPanel(list, std::move(actions), frame);
        QObject::connect(panel, &EpisodesPanel::closeRequested, panel, [host] {
            if (host != nullptr) {
                host->close(EpisodesPanel::tag);
            }
        });
        QObject::connect(panel, &EpisodesPanel::switching, panel,
            [host] { showToast(host, nas_file_manager::t().common().switching()); });
        return panel;
    }, options);
}

void openSubtitleFiles(DialogHost& host, PlayerKitState& state, std::function<StreamSession()> session)
{
    DialogOptions options;
    options.keepSingle = true;
    options.clearBackdrop = true;
    host.show(SpuSelect::tag, [&state, session, host = QPointer<DialogHost>(&host)] {
        SpuSelectState::Services services;
        services.session = session;
        // A state without a resume key gives the chooser "/" in its place.
        auto* chooser = new SpuSelect(std::make_unique<SpuSelectState>(state.player(), state.resumeKey.value_or(QStringLiteral("/")), services));
        QObject::connect(chooser, &SpuSelect::closeRequested, chooser, [host] {
            if (host != nullptr) {
                host->close(SpuSelect::tag);
            }
        });
        QObject::connect(chooser, &SpuSelect::toastRequested, chooser, [host](const QString& text) { showToast(host, text); });
        return chooser;
    }, options);
}

} // namespace

MediaKitPlayerPage* PlayerWindow::open(DialogHost& host, PlayerSdk& list, QVariant start, Services services)
{
    const QPointer<DialogHost> guard(&host);
    // A handler the caller already set in the page's services is kept. This must come before the
    // page is created below, since the page receives services.page in its constructor.
    if (services.openSystemPlayer && !services.page.kit.handOverMov) {
        // Closing first: the two windows never play at once.
        services.page.kit.handOverMov = [guard, open = services.openSystemPlayer](const PlayerEntry& entry) {
            // The zero timer runs on a later pass of the event loop, so the page is not closed in
            // the middle of its own call. If the host is gone by then, only the closing is skipped
            // and the system player still opens.
            QTimer::singleShot(0, [guard, open, entry] {
                if (guard != nullptr) {
                    guard->close(tag);
                }
                open(entry);
            });
        };
    }
    MediaKitPlayerPage* page = nullptr;
    DialogOptions options;
    options.keepSingle = true;
    options.clickMaskDismiss = false;
    // The factory captures the locals by reference and fills `page`, so it has to run before
    // show() returns. If show() does not run it, the result stays null.
    host.show(tag, [&] {
        page = new MediaKitPlayerPage(list, host, start, services.page);
        QObject::connect(page, &MediaKitPlayerPage::closeRequested, page, [guard] {
            if (guard != nullptr) {
                guard->close(tag);
            }
        });
        QObject::connect(page, &MediaKitPlayerPage::audioTracksRequested, page, [page, guard] {
            if (guard != nullptr) {
                openTracks(*guard, page->state(), TrackSelectPanel::Kind::audio, *page);
            }
        });
        QObject::connect(page, &MediaKitPlayerPage::subtitleTracksRequested, page, [page, guard] {
            if (guard != nullptr) {
                openTracks(*guard, page->state(), TrackSelectPanel::Kind::subtitle, *page);
            }
        });
        QObject::connect(page, &MediaKitPlayerPage::subtitleFilesRequested, page,
            [page, guard, session = services.page.kit.opener.session] {
                if (guard != nullptr) {
                    openSubtitleFiles(*guard, page->state(), session);
                }
            });
        QObject::connect(page, &MediaKitPlayerPage::episodesRequested, page, [page, guard, &list] {
            if (guard != nullptr) {
                openEpisodes(*guard, list, *page);
            }
        });
        // The cloud sign-in expired: "Reminder" asks first; on OK the window closes and the
        // cloud source dialog opens.
        QObject::connect(&page->state(), &PlayerKitState::cloudLoginExpired, page, [page, guard, openSource = services.openCloudSource] {
            const QString text = nas_file_manager::t().poster().panLoginFailure();
            DialogUtil::showCommonNormalDialog(nas_file_manager::t().mine().reminder(), text, {}, page,
                [guard, openSource](std::optional<bool> answer) {
                    // Cancel (false) and a dialog closed without an answer (none) both leave the
                    // window open; only an explicit OK goes on.
                    if (answer != std::optional<bool>(true)) {
                        return;
                    }
                    if (guard != nullptr) {
                        guard->close(tag);
                    }
                    if (openSource) {
                        openSource();
                    } else {
                        Log::i(QStringLiteral("PlayerWindow: no cloud source dialog"));
                    }
                });
        });
        return page;
    }, options);
    return page;
}

// Three cases: an unknown entry replaces the list with itself alone, a known entry that is not
// current (or a list in poster mode) restarts the list at its row, and an entry that is already
// current leaves the list and its pager as they are.
MediaKitPlayerPage* PlayerWindow::openFile(DialogHost& host, PlayerSdk& list, const PlayerEntry& entry, QVariant start, Services services)
{
    const QList<PlayerEntry>& items = list.items.value();
    const qsizetype index = items.indexOf(entry);
    if (index < 0) {
        list.initPlayer(0, {entry});
        list.currentIndex = 0;
    } else if (list.isPlayPoster || list.currentItem() != entry) {
        // Not shown by a page view, or another entry is: the list starts anew at the entry.
        list.initPlayer(static_cast<int>(index), items);
        // initPlayer() does not touch currentIndex, so it is set here too: for an entry at row 3,
        // the new pager starts on page 3 and currentIndex becomes 3.
        list.currentIndex = static_cast<int>(index);
    }
    // page() has a value only while a view is attached. Without one, jumps would merely move the
    // starting page and page() would stay empty; attaching puts it on the initial page, such as 3
    // after a restart at row 3.
    if (!list.pageController().page().has_value()) {
        // No previewer shows the list: the pager follows the player's steps by itself.
        list.pageController().attachView();
    }
    return open(host, list, std::move(start), std::move(services));
}

MediaKitPlayerPage* PlayerWindow::openFilm(DialogHost& host, PlayerSdk& list, int index, QList<PlayerEntry> films, Services services)
{
    // In poster mode this index, not currentIndex, picks the current entry, and initPlayer()
    // leaves it to the caller, so it has to be set before the window opens.
    list.tempPlayerPosterIndex = index;
    list.initPlayer(index, std::move(films), true);
    return open(host, list, QVariant(), std::move(services));
}
