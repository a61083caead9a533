/*
 * Fills a four-sided shape whose height follows the caller while its horizontal corners stay
 * fixed. The widget's own paintEvent() and outside callers share the static paint(), so both draw
 * the same picture.
 */
#include "nas_core/widgets/triangle_painter.h"

#include "nas_core/style/nas_palette.h"

#include <QPainter>

TrianglePainter::TrianglePainter(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

QColor TrianglePainter::color()
{
    return NasPalette::current().brandTint;
}

QPolygonF TrianglePainter::shape(qreal height)
{
    // At height 400 the slanted edge runs from (646, 400) to (204, 0).
    return QPolygonF({QPointF(0, 0), QPointF(0, height), QPointF(646, height), QPointF(204, 0)});
}

void TrianglePainter::paint(QPainter& painter, qreal height)
{
    // Saving and restoring keeps the caller's pen, brush and render hints unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color());
    painter.drawPolygon(shape(height));
    painter.restore();
}

void TrianglePainter::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    paint(painter, height());
}
