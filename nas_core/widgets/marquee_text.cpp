/*
 * Draws the text as a row of equally spaced copies whose position comes from the time run, not
 * from counted frames, so a late frame does not change the speed. showEvent() starts a repaint
 * timer, hideEvent() adds the elapsed time to runMs_ and frees the timer, and firstCopyX() sums
 * both for paintEvent(), so the text resumes where it stopped.
 */
#include "nas_core/widgets/marquee_text.h"

#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace {
constexpr std::chrono::milliseconds kFrame(16);
} // namespace

MarqueeText::MarqueeText(QString text, Options options, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , options_(std::move(options))
{
    setFont(options_.style.font);
    setAccessibleName(text_);
}

MarqueeText::~MarqueeText() = default;

int MarqueeText::period() const
{
    // At least 1, since it is the divisor in firstCopyX() and the step of the paint loop, which
    // would not end at 0.
    return std::max(1, QFontMetrics(font()).horizontalAdvance(text_) + options_.gap);
}

double MarqueeText::firstCopyX() const
{
    const qint64 ran = runMs_ + (frame_ ? WorkerContext::current().clock().nowMs() - startedMs_ : 0);
    const double moved = static_cast<double>(options_.speed) * static_cast<double>(ran) / 1000.0;
    // With a lead-in of 20 and a speed of 50, the text reaches the edge after 400 ms; at 1400 ms
    // it has moved 70 and stands at -50, if the period is longer than 50.
    if (moved <= options_.leadIn) {
        return options_.leadIn - moved;
    }
    return -std::fmod(moved - options_.leadIn, static_cast<double>(period()));
}

QSize MarqueeText::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_) + options_.leadIn, metrics.height() + options_.topSpace};
}

QSize MarqueeText::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).height() + options_.topSpace};
}

void MarqueeText::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(options_.style.color);
    const QFontMetrics metrics(font());
    const int baseline = options_.topSpace + metrics.ascent();
    const int step = period();
    for (double x = firstCopyX(); x < width(); x += step) {
        painter.drawText(QPointF(x, baseline), text_);
    }
}

void MarqueeText::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    startedMs_ = WorkerContext::current().clock().nowMs();
    frame_ = WorkerContext::current().clock().periodic(kFrame, [this] { update(); });
}

void MarqueeText::hideEvent(QHideEvent* event)
{
    if (frame_) {
        runMs_ += WorkerContext::current().clock().nowMs() - startedMs_;
        frame_.reset();
    }
    QWidget::hideEvent(event);
}
