#pragma once

#include "app/pages/video_player/player_entry.h"
#include "app/pages/video_player/videoPlayer/player_state.h"

#include <QVariant>

#include <memory>

class DialogHost;
class PlayerSdk;
class VideoPlayerPage;

// Opens the right player window for a device file of a list, as a full-window dialog: the
// system player's window for a MOV file, the libmpv window for any other, and hands a file over
// between the two when one meets a file that is the other's.
namespace SystemPlayerWindow {

// Makes `entry` the list's current entry and opens its window at `start` (0 or none: its own
// start). `keep` stays alive while either window shows the list.
void openFile(DialogHost& host, std::shared_ptr<PlayerSdk> list, const PlayerEntry& entry, QVariant start,
    PlayerState::Services services = {});
// The system player's window on the list's current entry. Null when the host is gone.
VideoPlayerPage* open(DialogHost& host, std::shared_ptr<PlayerSdk> list, QVariant start, PlayerState::Services services = {});

} // namespace SystemPlayerWindow
