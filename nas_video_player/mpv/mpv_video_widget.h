#pragma once

#include "nas_video_player/mpv/mpv_render_target.h"

#include <QOpenGLWidget>
#include <QPointer>

#include <atomic>

class MpvPlayer;
struct mpv_render_context;

// The player's pictures in a window: libmpv's OpenGL render API inside a QOpenGLWidget. The
// render context is made when the widget first gets its GL context; media opened before then
// waits for it (see MpvPlayer). It is freed before the player's handle, whichever goes first.
// Needs a real display (xcb); QOpenGLWidget does not draw on the offscreen platform.
class MpvVideoWidget final : public QOpenGLWidget, public MpvRenderTarget {
    Q_OBJECT

public:
    // `hwdec`: libmpv's hardware decoding choice once the widget draws ("auto" tries the
    // platform's decoders and falls back to software).
    explicit MpvVideoWidget(MpvPlayer& player, QString hwdec = QStringLiteral("auto"), QWidget* parent = nullptr);
    ~MpvVideoWidget() override;

    bool hasRenderContext() const { return context_ != nullptr; }
    // Frames drawn since construction.
    int framesDrawn() const { return framesDrawn_; }

    void releaseRenderContext() override;

Q_SIGNALS:
    void frameDrawn();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    static void onUpdate(void* context);
    void frameWaiting();

    QPointer<MpvPlayer> player_;
    QString hwdec_;
    mpv_render_context* context_ = nullptr;
    std::atomic<bool> updatePosted_ {false};
    int framesDrawn_ = 0;
};
