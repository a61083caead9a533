/*
 * Joins the shared volume bar to PlayerKitState through a set of callbacks.
 */
#include "app/pages/video_player/widget/volume_progress_widget.h"

#include "app/pages/video_player/player_kit_state.h"

#include "nas_video_player/mpv/mpv_player.h"

namespace {

// The callbacks hold the state by reference, so it must outlive the bar. A click also stores its
// level in volumeLevel; the end of a drag sets only the player.
VolumeBar::Binding bindingOf(PlayerKitState& state)
{
    VolumeBar::Binding binding {state.volume, state.isMuted, {}, {}, {}, {}, {}};
    binding.dragStart = [&state] { return state.player().volume(); };
    binding.setOnPlayer = [&state](double level) { state.player().setVolume(level); };
    binding.clicked = [&state](double level) {
        state.volumeLevel = level;
        state.player().setVolume(level);
    };
    binding.hovered = [&state](bool inside) { state.canHideControls = inside; };
    return binding;
}

} // namespace

VolumeProgressWidget::VolumeProgressWidget(PlayerKitState& state, QWidget* parent)
    : VolumeBar(bindingOf(state), parent)
{
}
