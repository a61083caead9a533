/*
 * Paints a vertical level from 0 to 100 and turns mouse input into changes of it. The level lives
 * in the binding, and its change signal repaints the bar. A left press starts out as a click and
 * becomes a drag once the pointer has moved far enough. A drag writes the binding's volume as it
 * goes and gives it to the player on release, while a click is reported through its own callback.
 */
#include "app/pages/video_player/widget/volume_bar.h"

#include "nas_core/style/nas_palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal dragThreshold = 3;

} // namespace

VolumeBar::VolumeBar(Binding binding, QWidget* parent)
    : QWidget(parent)
    , binding_(std::move(binding))
{
    setFixedSize(barWidth, barHeight);
    setCursor(Qt::PointingHandCursor);
    connect(&binding_.volume, &Observable::changed, this, qOverload<>(&QWidget::update));
}

void VolumeBar::paintEvent(QPaintEvent* /*event*/)
{
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 3, 3);
    painter.setClipPath(clip);
    painter.fillRect(rect(), palette.playerVolumeTrack);
    const qreal share = std::clamp(binding_.volume.value() / 100.0, 0.0, 1.0);
    // A level above zero shows at least one pixel: on a bar 100 high, volume 0.4 would fill 0.4
    // and is raised to 1.
    const qreal filled = std::max<qreal>(share * height(), share > 0 ? 1.0 : 0.0);
    painter.fillRect(QRectF(0, height() - filled, width(), filled), palette.onPlayer);
}

void VolumeBar::noteUse() const
{
    if (binding_.used) {
        binding_.used();
    }
}

void VolumeBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressY_ = lastY_ = event->position().y();
    noteUse();
}

void VolumeBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_) {
        return;
    }
    const qreal y = event->position().y();
    noteUse();
    if (!dragging_) {
        if (std::abs(y - pressY_) < dragThreshold) {
            return;
        }
        dragging_ = true;
        dragOffset_ = 0;
        dragHeight_ = height();
        dragBase_ = binding_.dragStart();
        // Counts from the press, so the distance spent reaching the threshold is not lost: pressed
        // at 50 and moved to 46, the drag starts with an offset of 4.
        lastY_ = pressY_;
    }
    // Upward movement adds, as y grows downwards. The sum is not limited, so a pointer 20 beyond
    // the top must come back those 20 before the level falls.
    dragOffset_ += lastY_ - y;
    lastY_ = y;
    binding_.muted = false;
    // Rounds to whole percents: base 50 and 10 up on a height of 100 give 0.5 + 0.1, so level 60.
    double level = std::round((dragBase_ / 100.0 + dragOffset_ / dragHeight_) * 100.0) / 100.0;
    if (level >= 1) {
        level = 1;
    } else if (level <= 0) {
        level = 0;
        binding_.muted = true;
    }
    binding_.volume = std::clamp(level * 100.0, 0.0, 100.0);
}

void VolumeBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_) {
        return;
    }
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        binding_.setOnPlayer(binding_.volume.value());
        return;
    }
    // The top is 100: y 30 on a height of 120 gives 75. The clamp covers a release outside the
    // bar.
    binding_.clicked(std::clamp(1.0 - event->position().y() / height(), 0.0, 1.0) * 100.0);
}

void VolumeBar::enterEvent(QEnterEvent* event)
{
    if (binding_.hovered) {
        binding_.hovered(true);
    }
    QWidget::enterEvent(event);
}

void VolumeBar::leaveEvent(QEvent* event)
{
    if (binding_.hovered) {
        binding_.hovered(false);
    }
    QWidget::leaveEvent(event);
}
