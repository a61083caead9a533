/*
 * Shows an MpvPlayer's pictures by letting libmpv draw into a QOpenGLWidget's framebuffer. The
 * constructor only attaches to the player; initializeGL() creates the render context and tells the
 * player it is ready. From then on a libmpv callback posts frameWaiting(), which schedules a
 * repaint when a frame is due, and paintGL() draws it.
 */
#include "nas_video_player/mpv/mpv_video_widget.h"

#include "nas_video_player/mpv/mpv_library.h"
#include "nas_video_player/mpv/mpv_player.h"

#include "nas_sdk/log/log.h"

#include <mpv/render_gl.h>

#include <QOpenGLContext>

namespace {

// Looks GL functions up in the context current on the calling thread, and gives null without one.
void* procAddress(void* /*context*/, const char* name)
{
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (current == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<void*>(current->getProcAddress(QByteArray(name)));
}

} // namespace

MpvVideoWidget::MpvVideoWidget(MpvPlayer& player, QString hwdec, QWidget* parent)
    : QOpenGLWidget(parent)
    , player_(&player)
    , hwdec_(std::move(hwdec))
{
    if (player.isValid()) {
        player.attachRenderTarget(this);
    }
}

MpvVideoWidget::~MpvVideoWidget()
{
    releaseRenderContext();
    // A widget that was never initialised has no context, so releaseRenderContext() returned
    // before its own detach.
    if (player_ != nullptr) {
        player_->detachRenderTarget(this);
    }
}

void MpvVideoWidget::releaseRenderContext()
{
    if (context_ == nullptr) {
        return;
    }
    // The context's GL objects belong to the widget's GL context.
    makeCurrent();
    MpvLibrary::get()->renderContextSetUpdateCallback(context_, nullptr, nullptr);
    MpvLibrary::get()->renderContextFree(context_);
    context_ = nullptr;
    doneCurrent();
    if (player_ != nullptr) {
        player_->detachRenderTarget(this);
    }
}

void MpvVideoWidget::initializeGL()
{
    if (player_ == nullptr || !player_->isValid() || context_ != nullptr) {
        return;
    }
    mpv_opengl_init_params glInit {&procAddress, nullptr};
    char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
    mpv_render_param params[] {{MPV_RENDER_PARAM_API_TYPE, apiType}, {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (const int result = MpvLibrary::get()->renderContextCreate(&context_, player_->handleForRendering(), params); result < 0) {
        Log::e(QStringLiteral("MpvVideoWidget: no render context: ") + MpvLibrary::errorText(result));
        context_ = nullptr;
        player_->detachRenderTarget(this);
        return;
    }
    // Set before the player hears of the context, since media that waited for it may load from
    // then on.
    MpvLibrary::get()->renderContextSetUpdateCallback(context_, &MpvVideoWidget::onUpdate, this);
    player_->renderTargetReady(this, hwdec_);
}

void MpvVideoWidget::paintGL()
{
    if (context_ == nullptr) {
        return;
    }
    // libmpv wants device pixels: a 640x360 widget at ratio 1.5 gives 960x540.
    const qreal ratio = devicePixelRatioF();
    // QOpenGLWidget draws into a framebuffer of its own, not number 0, so its id is asked for at
    // each paint.
    mpv_opengl_fbo fbo {static_cast<int>(defaultFramebufferObject()), static_cast<int>(width() * ratio),
        static_cast<int>(height() * ratio), 0};
    // OpenGL puts the origin at the bottom left; without the flip the picture is upside down.
    int flipY = 1;
    mpv_render_param params[] {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo}, {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (MpvLibrary::get()->renderContextRender(context_, params) >= 0) {
        // Repaints without a new video frame, such as after a resize, count too.
        ++framesDrawn_;
        Q_EMIT frameDrawn();
    }
}

void MpvVideoWidget::onUpdate(void* context)
{
    // On a libmpv thread: post, nothing else.
    auto* widget = static_cast<MpvVideoWidget*>(context);
    if (!widget->updatePosted_.exchange(true)) {
        QMetaObject::invokeMethod(widget, &MpvVideoWidget::frameWaiting, Qt::QueuedConnection);
    }
}

void MpvVideoWidget::frameWaiting()
{
    // Cleared first, so an update arriving from here on posts again.
    updatePosted_ = false;
    if (context_ != nullptr && (MpvLibrary::get()->renderContextUpdate(context_) & MPV_RENDER_UPDATE_FRAME) != 0) {
        update();
    }
}
