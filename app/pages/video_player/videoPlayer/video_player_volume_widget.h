#pragma once

#include "app/pages/video_player/widget/volume_bar.h"

class PlayerState;

// The system player's volume bar: a drag moves from the last clicked level (not from what the
// volume keys set); a click also shows the clicked level; using it keeps the controls shown.
class VideoPlayerVolumeWidget final : public VolumeBar {
    Q_OBJECT

public:
    explicit VideoPlayerVolumeWidget(PlayerState& state, QWidget* parent = nullptr);
};
