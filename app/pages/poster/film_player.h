#pragma once

#include "app/pages/video_player/player_entry.h"
#include "app/pages/video_player/player_window.h"
#include "nas_router/page_context.h"

#include <QList>

class MediaKitPlayerPage;
class PlayerSdk;

// The libmpv player window for films of the media library. When a film of a 139 source cannot
// play because the account's sign-in expired or none is bound, the window asks first; on OK it
// closes and "Add cloud storage" opens on the same overlay, with the 139 controller found (or
// registered) in the page's registry.
namespace FilmPlayer {

// `base` with the opener of "Add cloud storage".
PlayerWindow::Services services(const PageContext& context, PlayerWindow::Services base = {});

// The films in poster mode from `index`; null without an overlay.
MediaKitPlayerPage* open(const PageContext& context, PlayerSdk& list, int index, QList<PlayerEntry> films,
    PlayerWindow::Services base = {});

} // namespace FilmPlayer
