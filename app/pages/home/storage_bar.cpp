/*
 * Shows a share from 0 to 1 as a flat bar or as a ring. The setters store the state and ask for a
 * repaint; paintEvent draws the track first and the filled part over it.
 */
#include "app/pages/home/storage_bar.h"

#include "nas_core/style/nas_palette.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

StorageBar::StorageBar(QWidget* parent)
    : QWidget(parent)
{
    setCircular(false);
}

void StorageBar::setValue(double value, QColor fill)
{
    value_ = std::clamp(value, 0.0, 1.0);
    fill_ = fill;
    update();
}

void StorageBar::setCircular(bool circular)
{
    circular_ = circular;
    if (circular_) {
        setFixedSize(28, 28);
    } else {
        // Also lifts the 28-pixel limits a ring left behind, so the width is free again.
        setMinimumSize(0, 6);
        setMaximumSize(QWIDGETSIZE_MAX, 6);
    }
    update();
}

void StorageBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (circular_) {
        // The 4-pixel pen reaches 2 pixels outside this rectangle, so the 3-pixel inset keeps the
        // stroke within the widget.
        const QRectF ring = QRectF(rect()).adjusted(3, 3, -3, -3);
        QPen pen(NasPalette::current().usageTrack, 4);
        painter.setPen(pen);
        painter.drawEllipse(ring);
        pen.setColor(fill_);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Qt counts sixteenths of a degree counter-clockwise from three o'clock: the arc starts at
        // the top and runs clockwise, 0.25 giving -1440.
        painter.drawArc(ring, 90 * 16, -qRound(value_ * 360 * 16));
        return;
    }
    const QRectF bar = QRectF(rect());
    const qreal radius = bar.height() / 2;
    QPainterPath trackPath;
    trackPath.addRoundedRect(bar, radius, radius);
    painter.fillPath(trackPath, NasPalette::current().usageTrack);
    if (value_ > 0) {
        QPainterPath fillPath;
        fillPath.addRoundedRect(QRectF(bar.topLeft(), QSizeF(bar.width() * value_, bar.height())), radius, radius);
        painter.fillPath(fillPath, fill_);
    }
}
