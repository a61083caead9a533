/*
 * Fills one bar, centred in its column and rounded at the top, and draws nothing when the clamped
 * height is zero.
 */
#include "app/pages/music/music_bar.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

void MusicBar::paint(QPainter& painter, const QRectF& column) const
{
    const qreal shown = std::clamp(height, 0.0, column.height());
    if (shown <= 0) {
        return;
    }
    const QRectF bar(column.center().x() - width / 2, column.center().y() - shown / 2, width, shown);
    // The corner must fit the bar: at width 4 the radius of 3 is cut to 2, and a bar only 1 high
    // gets 1.
    const qreal corner = std::min({radius, shown, width / 2});
    QPainterPath path;
    path.moveTo(bar.bottomLeft());
    path.lineTo(bar.left(), bar.top() + corner);
    path.quadTo(bar.topLeft(), QPointF(bar.left() + corner, bar.top()));
    path.lineTo(bar.right() - corner, bar.top());
    path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + corner));
    path.lineTo(bar.bottomRight());
    path.closeSubpath();
    painter.fillPath(path, color);
}
