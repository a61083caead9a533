/*
 * Draws an MpvPlayer's pictures into QImages through libmpv's software renderer. A libmpv callback
 * only posts render() to this object's thread; render() asks libmpv whether a frame is due, draws
 * it, keeps it and emits it. The constructor attaches to the player before it creates the context
 * and reports ready last, while releaseRenderContext() undoes this and may run more than once.
 */
#include "nas_video_player/mpv/mpv_software_frame_source.h"

#include "nas_video_player/mpv/mpv_library.h"
#include "nas_video_player/mpv/mpv_player.h"

#include "nas_sdk/log/log.h"

#include <mpv/render.h>

namespace {

// Until the video reports its size.
const QSize fallbackSize(320, 240);

} // namespace

MpvSoftwareFrameSource::MpvSoftwareFrameSource(MpvPlayer& player, QSize size, QObject* parent)
    : QObject(parent)
    , player_(&player)
    , size_(size)
{
    if (!player.isValid()) {
        return;
    }
    player.attachRenderTarget(this);
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] {{MPV_RENDER_PARAM_API_TYPE, apiType}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (const int result = MpvLibrary::get()->renderContextCreate(&context_, player.handleForRendering(), params); result < 0) {
        Log::e(QStringLiteral("MpvSoftwareFrameSource: no render context: ") + MpvLibrary::errorText(result));
        context_ = nullptr;
        player.detachRenderTarget(this);
        return;
    }
    MpvLibrary::get()->renderContextSetUpdateCallback(context_, &MpvSoftwareFrameSource::onUpdate, this);
    player.renderTargetReady(this, QStringLiteral("no"));
}

MpvSoftwareFrameSource::~MpvSoftwareFrameSource()
{
    releaseRenderContext();
}

void MpvSoftwareFrameSource::releaseRenderContext()
{
    if (context_ == nullptr) {
        return;
    }
    // Cleared before the free, so that libmpv no longer calls back into this object. A render()
    // still queued then finds context_ null and returns.
    MpvLibrary::get()->renderContextSetUpdateCallback(context_, nullptr, nullptr);
    MpvLibrary::get()->renderContextFree(context_);
    context_ = nullptr;
    if (player_ != nullptr) {
        player_->detachRenderTarget(this);
    }
}

void MpvSoftwareFrameSource::onUpdate(void* context)
{
    // On a libmpv thread: post, nothing else.
    auto* source = static_cast<MpvSoftwareFrameSource*>(context);
    // Updates that arrive while a render() is queued share it, so a burst posts one event.
    if (!source->renderPosted_.exchange(true)) {
        QMetaObject::invokeMethod(source, &MpvSoftwareFrameSource::render, Qt::QueuedConnection);
    }
}

QSize MpvSoftwareFrameSource::frameSize() const
{
    if (!size_.isEmpty()) {
        return size_;
    }
    if (player_ != nullptr && !player_->videoSize().isEmpty()) {
        return player_->videoSize();
    }
    return fallbackSize;
}

void MpvSoftwareFrameSource::render()
{
    // Cleared before libmpv is asked, so an update that comes during the drawing posts another
    // render() and is not lost.
    renderPosted_ = false;
    if (context_ == nullptr) {
        return;
    }
    if ((MpvLibrary::get()->renderContextUpdate(context_) & MPV_RENDER_UPDATE_FRAME) == 0) {
        return;
    }
    const QSize size = frameSize();
    // A new image each time: receivers that share the previous frame's pixels keep them unchanged.
    QImage frame(size, QImage::Format_RGBX8888);
    int dimensions[2] {size.width(), size.height()};
    // Four bytes a pixel, the last unused, matching Format_RGBX8888; a 320-pixel row has a stride
    // of 1280.
    char format[] = "rgb0";
    auto stride = static_cast<size_t>(frame.bytesPerLine());
    mpv_render_param params[] {{MPV_RENDER_PARAM_SW_SIZE, dimensions}, {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride}, {MPV_RENDER_PARAM_SW_POINTER, frame.bits()},
        {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (MpvLibrary::get()->renderContextRender(context_, params) < 0) {
        return;
    }
    lastFrame_ = frame;
    ++framesRendered_;
    Q_EMIT frameRendered(lastFrame_);
}
