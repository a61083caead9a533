#pragma once

#include "app/pages/video_player/media_kit_player_page.h"
#include "app/pages/video_player/player_entry.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class DialogHost;
class PlayerSdk;

// Opens the libmpv player window as a full-window dialog of the host, over whatever shows: for
// a device file of the list (the previewer, the recent files) at a start second, or for a film
// of the media library. The window plays the list's current entry and closes by its back arrow,
// Escape, or a MOV file handed to the system player.
class PlayerWindow {
public:
    static inline const QString tag = QStringLiteral("mediaKitPlayer");

    struct Services {
        MediaKitPlayerPage::Services page;
        // The system player's window for a MOV file (opened after this window closed); empty:
        // the file is not played (logged).
        std::function<void(const PlayerEntry& entry)> openSystemPlayer;
        // The cloud sign-in of a cloud film expired: the media library's source dialog.
        std::function<void()> openCloudSource;
    };

    // Makes `entry` the list's current entry (adding a list of it alone when the list does not
    // hold it) and opens the window; `start` as the window's start argument (0 or none: the
    // entry's own resume second). Null when the host is gone.
    static MediaKitPlayerPage* openFile(DialogHost& host, PlayerSdk& list, const PlayerEntry& entry, QVariant start = {},
        Services services = {});
    // The media library's films, in poster mode from `index`.
    static MediaKitPlayerPage* openFilm(DialogHost& host, PlayerSdk& list, int index, QList<PlayerEntry> films,
        Services services = {});
    // Opens the window on the list's current entry as it stands.
    static MediaKitPlayerPage* open(DialogHost& host, PlayerSdk& list, QVariant start, Services services);
    static bool isOpen(const DialogHost& host) { return host.isOpen(tag); }
    static void close(DialogHost& host) { host.close(tag); }
};
