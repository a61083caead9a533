#pragma once

#include "nas_sdk/event_bus/nas_event_subscription.h"

#include <QWidget>

#include <functional>

class MarqueeText;
class MusicPlayManager;
class QPushButton;

// The floating mini player (218 x 66): the entry's name running in a rounded bar, the disc and
// a play or pause button. It shows only while the manager's `showMiniView` is set. A tap
// elsewhere on it (reported by the frame it floats in, which also drags it) hides it and
// opens the player page on the music as it is. A video starting
// (StopMusicPlayEvent) pauses the music, whether the mini player shows or not.
class MusicMiniView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int viewWidth = 218;
    static constexpr int viewHeight = 66;

    // `openPlayer` opens "/home/musicPlayer" without arguments.
    MusicMiniView(MusicPlayManager& music, std::function<void()> openPlayer, QWidget* parent = nullptr);
    ~MusicMiniView() override;

    MarqueeText* marquee() const { return marquee_; }
    QPushButton* playButton() const { return playButton_; }
    // A tap outside the play button: hides the mini player and opens the player page.
    void tap();

Q_SIGNALS:
    // Whether it is to be shown changed (the frame around it follows).
    void shownChanged(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateTitle();
    void updatePlaying();
    void updateShown();

    MusicPlayManager& music_;
    std::function<void()> openPlayer_;
    MarqueeText* marquee_ = nullptr;
    QPushButton* playButton_ = nullptr;
    NasEventSubscription stopMusic_;
};
