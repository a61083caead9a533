#include "app/pages/video_player/videoPlayer/video_player_volume_widget.h"

#include "app/pages/video_player/videoPlayer/player_state.h"

namespace {

VolumeBar::Binding bindingOf(PlayerState& state)
{
    VolumeBar::Binding binding {state.volume, state.isMuted, {}, {}, {}, {}, {}};
    binding.dragStart = [&state] { return state.volumeLevel.value(); };
    binding.setOnPlayer = [&state](double level) { state.setPlayerVolume(level); };
    binding.clicked = [&state](double level) {
        state.volumeLevel = level;
        state.setPlayerVolume(level);
        // The percentage and the bar follow the click, as they follow the keys and drags.
        state.volume = level;
    };
    // Using the pop-up is activity: the controls (and the pop-up with them) stay.
    binding.used = [&state] { state.noteActivity(); };
    return binding;
}

} // namespace

VideoPlayerVolumeWidget::VideoPlayerVolumeWidget(PlayerState& state, QWidget* parent)
    : VolumeBar(bindingOf(state), parent)
{
}
