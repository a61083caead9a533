/*
 * Draws three quarters of a circle whose start angle follows an endless animation, one turn in 900
 * ms. The show and hide events start and stop the animation, so a hidden spinner causes no
 * repaints.
 */
#include "app/pages/home/busy_spinner.h"

#include "nas_core/style/nas_palette.h"

#include <QPainter>
#include <QVariantAnimation>

BusySpinner::BusySpinner(int side, QWidget* parent)
    : QWidget(parent)
    , side_(side)
    , turn_(new QVariantAnimation(this))
{
    setFixedSize(side, side);
    turn_->setStartValue(0);
    turn_->setEndValue(360);
    turn_->setDuration(900);
    turn_->setLoopCount(-1);
    connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        angle_ = value.toInt();
        update();
    });
}

void BusySpinner::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(NasPalette::current().accent);
    pen.setWidthF(2.0);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    // drawArc counts sixteenths of a degree, anticlockwise. The minus sign makes it turn
    // clockwise: angle 90 starts at -1440.
    painter.drawArc(box, -angle_ * 16, 270 * 16);
}

void BusySpinner::showEvent(QShowEvent* event)
{
    turn_->start();
    QWidget::showEvent(event);
}

void BusySpinner::hideEvent(QHideEvent* event)
{
    turn_->stop();
    QWidget::hideEvent(event);
}
