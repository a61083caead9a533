#pragma once

#include "app/pages/video_player/media_control_footer_full_view.h"

class DialogHost;
class PlayerSdk;
class PlayerState;
class QWidget;

// The system player window's bottom bar: the libmpv window's bar with the buffered ranges and
// without audio-track, subtitle or quality control. Switching entries releases the device's
// transcoding and waits 1 s, without a pause or a progress report first; a chosen speed does not
// show the controls again.
namespace VideoPlayerControlFooterFullView {

inline constexpr MediaControlFooterFullView::Controls controls {
    MediaControlFooterFullView::Control::previousNext | MediaControlFooterFullView::Control::volume
    | MediaControlFooterFullView::Control::externalPlayer | MediaControlFooterFullView::Control::episodes
    | MediaControlFooterFullView::Control::speed | MediaControlFooterFullView::Control::fullScreen};

// What the bar reads and calls on the system player's controller.
PlayerBarBinding binding(PlayerSdk& list, PlayerState& state);
MediaControlFooterFullView* create(PlayerSdk& list, PlayerState& state, DialogHost& host, QWidget* parent);

} // namespace VideoPlayerControlFooterFullView
