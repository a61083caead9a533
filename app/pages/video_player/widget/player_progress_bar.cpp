/*
 * Paints a seek bar and turns presses and drags into seeks, with the shared values kept in the
 * binding's observables. Mouse handlers write the pointer in window coordinates, targetMs() turns
 * it into a time, and both the painting during a drag and the seek use that time. A change of a
 * bound value repaints the bar. Only `gate` and the callbacks may be empty; the other four
 * observables are read unchecked.
 */
#include "app/pages/video_player/widget/player_progress_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Horizontal pixels: a move of 2 is still a click, one of 3 starts a drag.
constexpr int dragThreshold = 3;

} // namespace

PlayerProgressBar::PlayerProgressBar(Binding binding, Colors colors, QWidget* parent)
    : QWidget(parent)
    , binding_(std::move(binding))
    , colors_(std::move(colors))
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(boxHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (Observable* value : std::initializer_list<Observable*> {binding_.duration, binding_.position, binding_.dragging,
             binding_.pointer, binding_.gate}) {
        if (value != nullptr) {
            connect(value, &Observable::changed, this, qOverload<>(&QWidget::update));
        }
    }
}

// With 600000 ms and a width of 200, x 50 gives 150000. A pointer past the right edge gives more
// than the duration, and one just left of the start can give a small negative such as -300, which
// seekToPointer() cuts to second 0.
qint64 PlayerProgressBar::targetMs() const
{
    const QPointF local = mapFrom(window(), binding_.pointer->value().toPoint());
    const qreal share = width() > 0 ? local.x() / width() : 0.0;
    const auto target = static_cast<qint64>(std::llround(static_cast<qreal>(binding_.duration->value()) * share));
    return target / 1000 < 0 ? 0 : target;
}

// Follows the pointer during a drag and the position otherwise. The clamp is needed as targetMs()
// can lie outside the media.
qreal PlayerProgressBar::playedShare() const
{
    const qint64 duration = binding_.duration->value();
    if (duration <= 0) {
        return 0.0;
    }
    const qint64 shown = binding_.dragging->value() ? targetMs() : binding_.position->value();
    const qreal share = static_cast<qreal>(shown) / static_cast<qreal>(duration);
    return std::clamp(share, 0.0, 1.0);
}

void PlayerProgressBar::seekToPointer()
{
    if (binding_.seek) {
        binding_.seek(targetMs() / 1000);
    }
}

void PlayerProgressBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal w = width() - 2.0 * inset;
    const qreal h = height();
    painter.translate(inset, 0);
    const qreal top = h / 2 - barHeight / 2;
    painter.setBrush(colors_.background);
    painter.drawRoundedRect(QRectF(0, top, w, barHeight), 1.5, 1.5);
    // With the gate closed only the bare track is shown.
    if (!gateOpen()) {
        return;
    }
    const qint64 duration = binding_.duration->value();
    // The duration is a divisor below, so ranges wait until it is known.
    if (binding_.buffered && duration > 0) {
        painter.setBrush(colors_.buffered);
        for (const auto& [start, end] : binding_.buffered()) {
            const qreal from = static_cast<qreal>(start) / static_cast<qreal>(duration) * w;
            const qreal to = static_cast<qreal>(end) / static_cast<qreal>(duration) * w;
            painter.drawRoundedRect(QRectF(from, top, std::max(0.0, to - from), barHeight), 1.5, 1.5);
        }
    }
    const qreal x = playedShare() * w;
    painter.setBrush(colors_.played);
    painter.drawRoundedRect(QRectF(0, top, x, barHeight), 1.5, 1.5);
    // A soft shadow under the handle, then the handle, kept whole inside the bar at both ends.
    const qreal reach = handleRadius + 0.6 - inset;
    // reach is 6 + 0.6 - 2 = 4.6, so at a width of 200 (w 196) the centre stays within 4.6 to
    // 191.4. In a bar too narrow for that the clamp's bounds would cross, hence the plain middle.
    const qreal centre = w > 2 * reach ? std::clamp(x, reach, w - reach) : w / 2;
    QColor shadow(Qt::black);
    shadow.setAlphaF(0.25);
    painter.setBrush(shadow);
    painter.drawEllipse(QPointF(centre, h / 2 + 0.6), handleRadius + 0.6, handleRadius + 0.6);
    painter.setBrush(colors_.handle);
    painter.drawEllipse(QPointF(centre, h / 2), handleRadius, handleRadius);
}

void PlayerProgressBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressed_ = true;
    pressPoint_ = event->position();
    if (gateOpen()) {
        // The pointer goes first, because seekToPointer() reads it back through targetMs().
        binding_.pointer->set(mapTo(window(), event->position().toPoint()));
        seekToPointer();
    }
}

void PlayerProgressBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_) {
        return;
    }
    if (!binding_.dragging->value()) {
        if (std::abs(event->position().x() - pressPoint_.x()) < dragThreshold) {
            return;
        }
        binding_.dragging->set(true);
        // Remembers the gate as it was at the start, so dragEnded is called only for a drag that
        // began seekable, even if the gate changes on the way.
        dragAnnounced_ = gateOpen();
        if (dragAnnounced_ && binding_.dragStarted) {
            binding_.dragStarted();
        }
    }
    if (gateOpen()) {
        binding_.pointer->set(mapTo(window(), event->position().toPoint()));
    }
}

void PlayerProgressBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_) {
        return;
    }
    pressed_ = false;
    // A plain click has already sought on the press.
    if (!binding_.dragging->value()) {
        return;
    }
    binding_.dragging->set(false);
    // Seeks to the pointer stored last; a gate that closed during the drag drops the seek but not
    // dragEnded.
    if (gateOpen()) {
        seekToPointer();
    }
    if (std::exchange(dragAnnounced_, false) && binding_.dragEnded) {
        binding_.dragEnded();
    }
}
