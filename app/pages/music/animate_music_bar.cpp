/*
 * Animates a group of level bars from one endlessly looping value that runs from 0 to 1. Each
 * change of the value asks for a repaint, and painting turns the value into one height per bar by
 * interpolating in a table. Showing the widget starts the loop and hiding it stops it, so a hidden
 * widget causes no repaints.
 */
#include "app/pages/music/animate_music_bar.h"

#include "app/pages/music/music_bar.h"

#include "nas_core/style/nas_palette.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

// A row holds 12 heights for 11 steps, since a step needs a height at both of its ends.
const std::array<std::array<qreal, AnimateMusicBar::steps + 1>, AnimateMusicBar::bars> AnimateMusicBar::heights {{
    {0.1, 0.7, 0.4, 0.05, 0.85, 0.3, 0.8, 0.4, 0.15, 0.18, 0.75, 0.11},
    {0.05, 0.85, 0.3, 0.6, 0.4, 0.15, 0.18, 0.75, 0.01, 0.1, 0.7, 0.4},
    {0.8, 0.4, 0.15, 0.18, 0.75, 0.11, 0.1, 0.7, 0.4, 0.15, 0.65, 0.3},
    {0.18, 0.75, 0.01, 0.1, 0.7, 0.4, 0.05, 0.85, 0.3, 0.9, 0.4, 0.15},
}};

AnimateMusicBar::AnimateMusicBar(QWidget* parent)
    : QWidget(parent)
    , controller_(new QVariantAnimation(this))
{
    controller_->setStartValue(0.0);
    controller_->setEndValue(1.0);
    controller_->setDuration(static_cast<int>(cycle.count()));
    controller_->setLoopCount(-1);
    connect(controller_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Clicks pass through to the widget underneath, so a click on the bars still counts as one on
    // the row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

AnimateMusicBar::~AnimateMusicBar() = default;

// For bar 0 at progress 0.25 the easing gives 0.0625, which is 0.6875 of step 0, so the result is
// 0.1 + 0.6 * 0.6875 = 0.5125.
qreal AnimateMusicBar::fractionAt(int bar, qreal progress)
{
    const auto& row = heights.at(static_cast<std::size_t>(std::clamp(bar, 0, bars - 1)));
    const qreal eased = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(std::clamp(progress, 0.0, 1.0));
    const qreal scaled = eased * steps;
    // At progress 1 the scaled value is 11, and step + 1 would run past the row; capped at 10,
    // `within` becomes 1 and the last height is returned.
    const int step = std::min(static_cast<int>(std::floor(scaled)), steps - 1);
    const qreal within = scaled - step;
    const auto from = row.at(static_cast<std::size_t>(step));
    const auto to = row.at(static_cast<std::size_t>(step + 1));
    return from + (to - from) * within;
}

bool AnimateMusicBar::isRunning() const
{
    return controller_->state() == QAbstractAnimation::Running;
}

void AnimateMusicBar::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal progress = controller_->currentValue().toReal();
    const qreal column = static_cast<qreal>(width()) / bars;
    for (int bar = 0; bar < bars; ++bar) {
        // In a box 24 high, shares above 0.6 exceed the box (40 * 0.6 = 24) and MusicBar cuts them
        // to its height.
        const MusicBar shape {fullHeight * fractionAt(bar, progress), NasPalette::current().success};
        shape.paint(painter, QRectF(column * bar, 0, column, height()));
    }
}

void AnimateMusicBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    controller_->start();
}

void AnimateMusicBar::hideEvent(QHideEvent* event)
{
    controller_->stop();
    QWidget::hideEvent(event);
}
