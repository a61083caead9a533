#include "app/pages/video_player/videoPlayer/video_player_volume_widget.h"

#include "app/pages/video_player/videoPlayer/player_state.h"

#include "nas_core/style/nas_palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal dragThreshold = 3;

} // namespace

VideoPlayerVolumeWidget::VideoPlayerVolumeWidget(PlayerState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
{
    setFixedSize(barWidth, barHeight);
    setCursor(Qt::PointingHandCursor);
    connect(&state_.volume, &Observable::changed, this, qOverload<>(&QWidget::update));
}

void VideoPlayerVolumeWidget::paintEvent(QPaintEvent* /*event*/)
{
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 3, 3);
    painter.setClipPath(clip);
    painter.fillRect(rect(), palette.playerVolumeTrack);
    const qreal share = std::clamp(state_.volume.value() / 100.0, 0.0, 1.0);
    const qreal filled = std::max<qreal>(share * height(), share > 0 ? 1.0 : 0.0);
    painter.fillRect(QRectF(0, height() - filled, width(), filled), palette.onPlayer);
}

void VideoPlayerVolumeWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressY_ = lastY_ = event->position().y();
    // Using the pop-up is activity: the controls (and the pop-up with them) stay.
    state_.noteActivity();
}

void VideoPlayerVolumeWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_) {
        return;
    }
    const qreal y = event->position().y();
    state_.noteActivity();
    if (!dragging_) {
        if (std::abs(y - pressY_) < dragThreshold) {
            return;
        }
        dragging_ = true;
        dragOffset_ = 0;
        dragHeight_ = height();
        lastY_ = pressY_;
    }
    dragOffset_ += lastY_ - y;
    lastY_ = y;
    state_.isMuted = false;
    // Drags start from the last clicked level, not from what the volume keys set.
    double level = std::round((state_.volumeLevel.value() / 100.0 + dragOffset_ / dragHeight_) * 100.0) / 100.0;
    if (level >= 1) {
        level = 1;
    } else if (level <= 0) {
        level = 0;
        state_.isMuted = true;
    }
    state_.volume = std::clamp(level * 100.0, 0.0, 100.0);
}

void VideoPlayerVolumeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_) {
        return;
    }
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        state_.setPlayerVolume(state_.volume.value());
        return;
    }
    const double level = std::clamp(1.0 - event->position().y() / height(), 0.0, 1.0) * 100.0;
    state_.volumeLevel = level;
    state_.setPlayerVolume(level);
    // The percentage and the bar follow the click, as they follow the keys and drags.
    state_.volume = level;
}
