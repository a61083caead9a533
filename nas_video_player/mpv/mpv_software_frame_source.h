#pragma once

#include "nas_video_player/mpv/mpv_render_target.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <atomic>

class MpvPlayer;
struct mpv_render_context;

// A picture output without a window: libmpv's software renderer draws each new frame into a
// QImage. For offscreen tests and benchmarks, where QOpenGLWidget cannot draw. Its render
// context exists from construction, so a load on the player never waits for it.
class MpvSoftwareFrameSource final : public QObject, public MpvRenderTarget {
    Q_OBJECT

public:
    // `size`: the size frames are drawn at; empty: the video's own size.
    explicit MpvSoftwareFrameSource(MpvPlayer& player, QSize size = {}, QObject* parent = nullptr);
    ~MpvSoftwareFrameSource() override;

    bool isReady() const { return context_ != nullptr; }
    // The newest frame; null before the first.
    const QImage& lastFrame() const { return lastFrame_; }
    int framesRendered() const { return framesRendered_; }

    void releaseRenderContext() override;

Q_SIGNALS:
    void frameRendered(const QImage& frame);

private:
    static void onUpdate(void* context);
    void render();
    QSize frameSize() const;

    QPointer<MpvPlayer> player_;
    QSize size_;
    mpv_render_context* context_ = nullptr;
    std::atomic<bool> renderPosted_ {false};
    QImage lastFrame_;
    int framesRendered_ = 0;
};
