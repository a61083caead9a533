#pragma once

#include "nas_video_player/clip/clip_player.h"
#include "nas_video_player/mpv/mpv_options.h"
#include "nas_video_player/mpv/mpv_player.h"

#include <memory>

// The clip player of live photos on libmpv: a player with libmpv's defaults (idle, so that it
// stays after a clip), tuned for short clips once it is ready (seekable, no cache, no read-ahead).
class MpvClipPlayer final : public ClipPlayer {
    Q_OBJECT

public:
    // `options`: libmpv options on top of its defaults (tests pass ao and vo "null").
    explicit MpvClipPlayer(MpvOptions options = {}, QObject* parent = nullptr);
    ~MpvClipPlayer() override;

    void play(const QUrl& clip, bool muted) override;
    void stop() override;
    bool isPlaying() const override { return playing_; }
    bool isBuffering() const override { return buffering_; }
    double volume() const override { return player_->volume(); }
    QSize videoSize() const override { return player_->videoSize(); }
    QWidget* createVideoView(QWidget* parent) override;

    MpvPlayer& player() { return *player_; }

private:
    void updatePlaying();
    void setBuffering(bool buffering);

    std::unique_ptr<MpvPlayer> player_;
    bool loaded_ = false;
    bool opening_ = false;
    bool playing_ = false;
    bool buffering_ = true;
};
