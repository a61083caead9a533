#pragma once

#include "app/pages/video_player/player_entry.h"
#include "app/pages/video_player/preview_pager.h"

#include "nas_core/file_action/file_action.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/event_bus/nas_event_subscription.h"
#include "nas_sdk/struct/sdk_photo_remote.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the previewer's "download" action asks of the file manager's download.
struct PlayerDownloadRequest {
    QString path;
    bool isFile = true;
    qint64 size = 0;
    std::optional<QString> uname; // the owner; none for a chat message's file

    bool operator==(const PlayerDownloadRequest&) const = default;
};
Q_DECLARE_METATYPE(PlayerDownloadRequest)

// The shared media list of the previewer, the media library and the player windows: its
// entries, which one is current, which of them are videos, the next and previous video, the
// title to show, and the deletion of a chat message. It is total: an index outside the list, a
// list without videos or the ends of the media-library list give no entry, never a fault.
//
// The previewer's part (its rotation, the new title after a rename, the pictures it showed, the
// following of renames and removals, and its menu actions) is at the end; the file manager's
// rename, remove and move events reach followRename and followRemoval while the list lives.
class PlayerSdk final : public QObject {
    Q_OBJECT

public:
    // The device calls and dialogs the list uses; each left empty takes the real one, or (for
    // the previewer's dialogs and file operations, which other screens own) does nothing and logs.
    struct Services {
        std::function<QCoro::Task<SdkDummyResponse>(QList<qint64> messageIds)> removeMessages;
        std::function<QCoro::Task<SdkDummyResponse>(QString uname, QString path)> addToShortcut;
        std::function<void(const QString& text)> toast;
        // The confirmation dialog: true for OK, false for Cancel, none when closed.
        std::function<QCoro::Task<std::optional<bool>>(QString title, QString content)> confirm;
        // The file manager's delete (no confirmation of its own) and move (true when carried out).
        std::function<QCoro::Task<>(QString path)> removeFile;
        std::function<QCoro::Task<bool>(QString path)> moveFile;
        // The chat assistant's message list drops the message; its page reloads.
        std::function<void(qint64 itemid)> dropRobotMessage;
        std::function<void()> refreshRobotPage;
    };

    explicit PlayerSdk(Services services = {}, QObject* parent = nullptr);
    ~PlayerSdk() override;

    // ---- the list ------------------------------------------------------------------------

    ObservableValue<QList<PlayerEntry>> items;
    // The entry the previewer shows; its menu actions act on it.
    ObservableValue<int> currentIndex {0};
    // The page remembered for removals; -1 once the list became empty.
    ObservableValue<int> pageIndex {0};
    // The media library filled the list: the current entry is tempPlayerPosterIndex.
    bool isPlayPoster = false;
    int tempPlayerPosterIndex = 0;
    // The title the player overlays show instead of the current entry's own while not empty.
    ObservableValue<QString> titleOverride;
    // While set, the end of a video does not move on to the next one (the tutorial player).
    bool keepItemOnEnd = false;

    // Fills the list anew: the entries, the page index and the flag, and a new pager starting
    // at `index`. Leaves currentIndex and tempPlayerPosterIndex to the caller.
    void initPlayer(int index, QList<PlayerEntry> list, bool playPoster = false);
    PreviewPager& pageController() const { return *pageController_; }

    // The current entry; null when there is none.
    PlayerEntry currentItem() const;
    QList<PlayerEntry> videoItems() const;
    // Steps to the next (previous) video entry and returns it, without wrapping around: at the
    // last video it stays there. Null when there is none; in media-library mode at the end (the
    // beginning) of the list it does not step.
    PlayerEntry nextItem();
    PlayerEntry prevItem();
    // Whether the current entry is the first (last) video entry; false without videos.
    bool isPlayerFirst() const;
    bool isPlayerLast() const;
    // At the end of a video: true when the player moves on (a next video exists and
    // keepItemOnEnd is clear).
    bool movesOnAtEnd() const;

    static QString itemTitle(const PlayerEntry& entry) { return PlayerEntries::title(entry); }
    QString currentTitle() const { return itemTitle(currentItem()); }
    void setCurrentTitle(const QString& title) { titleOverride = title; }

    // Deletes a chat message on the device; on success removes it from the list (closing the
    // topmost route when the list becomes empty), has the chat page reload and shows
    // "Delete successful"; on failure shows the error's text.
    QCoro::Task<> handleWxRemove(PlayerEntry message);

    // Takes the pager's page (truncated) as the page index when it is above 0, and moves the
    // pager to that page, or to page 0 when the list is shorter.
    void updatePageIndex();

    // ---- the previewer's part -----------------------------------------------------------

    // The previewed picture's rotation in radians: 0, -pi/2, -pi, pi/2.
    ObservableValue<double> rotation {0.0};
    // The new name of an entry that was renamed, shown as the previewer's title while not empty.
    ObservableValue<QString> renameTitle;
    // The pictures the previewer showed, reported to the device's history when it closes.
    QList<PlayerEntry> viewedPictures;

    // A file got a new name: the first device file entry at `oldPath` takes it, in its name and
    // its path.
    void followRename(const QString& oldPath, const QString& newName);
    // A file was deleted or moved: the first entry at `path` leaves the list.
    void followRemoval(const QString& path);

    // One of the previewer's menu actions on the entry at currentIndex.
    QCoro::Task<> doFileAction(FileAction action);

    // The film name of a chat message's path: its last segment up to its last ".", with wrap
    // points; "" when that segment has no ".".
    static QString getRobotTitle(const QString& path);

Q_SIGNALS:
    // The topmost route (the previewer or the player over it) is to close.
    void closeRequested();
    // The previewer's menu is to close (the dialog tagged "moreDialog").
    void menuCloseRequested();
    // The rename dialog for the entry, the details panel of a photo record, the copy of a path.
    void renameRequested(const PlayerEntry& entry);
    void detailRequested(const SdkPhotoRemote& photo);
    void copyRequested(const QString& path);
    void downloadRequested(const PlayerDownloadRequest& request);
    void pagerReplaced();

private:
    // The position of the entry in the list, -1 when it is not there.
    qsizetype indexOfEntry(const PlayerEntry& entry) const;
    void updatePageIndexFor(qsizetype entries);
    // Removes the entry, keeps the page index inside the list and closes the route when empty.
    void removeEntry(const PlayerEntry& entry);
    void toast(const QString& text) const;
    QCoro::Task<> deleteEntry(PlayerEntry entry);
    QCoro::Task<> moveEntry(PlayerEntry entry);
    QCoro::Task<> shortcutEntry(PlayerEntry entry);

    Services services_;
    std::unique_ptr<PreviewPager> pageController_;
    std::vector<NasEventSubscription> fileEvents_;
};
