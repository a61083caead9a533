/*
 * Paints an endless progress ring whose arc depends only on the time since construction. Start
 * angle and length are worked out afresh from the clock at each paint, with two periods of
 * different length, so no animation state is stored between frames. The timer merely asks for
 * repaints; showing the widget starts it and hiding stops it.
 */
#include "nas_core/widgets/circular_spinner.h"

#include "nas_core/style/nas_palette.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <utility>

namespace {
constexpr std::chrono::milliseconds frameTime {16};
// Both spans are in degrees.
constexpr qreal shortestSpan = 20;
constexpr qreal longestSpan = 270;

Clock& uiClock()
{
    return WorkerContext::current().clock();
}
} // namespace

CircularSpinner::CircularSpinner(QWidget* parent)
    : CircularSpinner(Options {}, parent)
{
}

CircularSpinner::CircularSpinner(Options options, QWidget* parent)
    : QWidget(parent)
    , options_(std::move(options))
    , startedMs_(uiClock().nowMs())
{
    setObjectName(QStringLiteral("circularSpinner"));
    const NasPalette& palette = NasPalette::current();
    // An invalid colour means "not given" and is replaced once, here; a later palette change does
    // not reach an existing spinner.
    if (!options_.arc.isValid()) {
        options_.arc = palette.accent;
    }
    if (!options_.track.isValid()) {
        options_.track = palette.surface;
    }
    setFixedSize(options_.diameter, options_.diameter);
    setAttribute(Qt::WA_TranslucentBackground);
}

// Defined here because the header only forward-declares ClockTimer, and unique_ptr needs the
// complete type to destroy it.
CircularSpinner::~CircularSpinner() = default;

QSize CircularSpinner::sizeHint() const
{
    return {options_.diameter, options_.diameter};
}

qint64 CircularSpinner::elapsedMs() const
{
    // Clamped so that a clock set back cannot give a negative remainder, and with it negative
    // angles, in the two methods below.
    return std::max<qint64>(0, uiClock().nowMs() - startedMs_);
}

qreal CircularSpinner::startAngle() const
{
    // The remainder is taken on integers before the conversion: 400 ms of 1600 gives 90 degrees,
    // and so does 2000 ms.
    return static_cast<qreal>(elapsedMs() % turnMs) * 360.0 / turnMs;
}

qreal CircularSpinner::spanAngle() const
{
    const qreal phase = static_cast<qreal>(elapsedMs() % breathMs) / breathMs;
    // A cosine eases the length at both ends: phase 0 gives 0 (20 degrees), phase 0.25 gives 0.5
    // (145) and phase 0.5 gives 1 (270), then it shrinks back.
    const qreal grown = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * phase);
    return shortestSpan + (longestSpan - shortestSpan) * grown;
}

bool CircularSpinner::isTurning() const
{
    return frames_ != nullptr && frames_->isActive();
}

void CircularSpinner::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke straddles its path, so a 40 px widget with a 4 px line gets a circle of 36 placed
    // at 2, 2.
    const qreal side = std::min(width(), height()) - options_.lineWidth;
    const QRectF ring((width() - side) / 2, (height() - side) / 2, side, side);

    QPen track(options_.track, options_.lineWidth);
    painter.setPen(track);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);

    QPen arc(options_.arc, options_.lineWidth);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt counts from three o'clock, anticlockwise, in sixteenths of a degree.
    const int from = static_cast<int>(std::lround((90.0 - startAngle()) * 16));
    // Negative runs clockwise. At time 0 the arc starts at 1440 (the top) and spans -320, which is
    // 20 degrees.
    const int span = static_cast<int>(std::lround(-spanAngle() * 16));
    painter.drawArc(ring, from, span);
}

void CircularSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (frames_ == nullptr) {
        frames_ = uiClock().periodic(frameTime, [this] { update(); });
    } else if (!frames_->isActive()) {
        // The same timer is started again. startedMs_ is not reset, so the arc reappears where the
        // clock puts it by now, not where it was when hidden.
        frames_->start(frameTime, true);
    }
}

void CircularSpinner::hideEvent(QHideEvent* event)
{
    if (frames_ != nullptr) {
        frames_->stop();
    }
    QWidget::hideEvent(event);
}
