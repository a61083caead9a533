/*
 * Calculates a context menu's height and its distances from the window's edges, using plain
 * numbers and no widgets.
 */
#include "app/pages/widgets/context_menu/context_menu_geometry.h"

#include <algorithm>
#include <numeric>

qreal contextMenuHeight(qreal verticalPadding, const std::vector<qreal>& measuredHeights, int itemCount,
    qreal windowHeight)
{
    const qreal measured = std::accumulate(measuredHeights.begin(), measuredHeights.end(), qreal {0});
    // With padding 8, one measured item of 40 and two others, the height is 16 + 40 + 48 = 104.
    const int unmeasured = std::max(0, itemCount - static_cast<int>(measuredHeights.size()));
    const qreal height = 2 * verticalPadding + measured + unmeasured * unmeasuredItemHeight;
    return std::min(height, windowHeight);
}

ContextMenuMargins contextMenuMargins(QPointF position, QSizeF window, qreal width, qreal height)
{
    ContextMenuMargins margins;
    margins.left = position.x();
    margins.top = position.y();
    margins.right = window.width() - position.x() - width;
    // A negative margin is the overhang: x = 700 and width 200 in a window of 800 give -100, so
    // left becomes 600.
    if (margins.right < 0) {
        margins.left += margins.right;
        margins.right = 0;
    }
    margins.bottom = window.height() - position.y() - height;
    if (margins.bottom < 0) {
        margins.top += margins.bottom;
        margins.bottom = 0;
    }
    return margins;
}
