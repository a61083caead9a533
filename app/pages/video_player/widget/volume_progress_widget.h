#pragma once

#include "app/pages/video_player/widget/volume_bar.h"

class PlayerKitState;

// The libmpv window's volume bar: a drag moves from the player's volume; the pointer over it
// lets the controls hide (the menu closes with them).
class VolumeProgressWidget final : public VolumeBar {
    Q_OBJECT

public:
    explicit VolumeProgressWidget(PlayerKitState& state, QWidget* parent = nullptr);
};
