#pragma once

#include <QPointF>
#include <QSizeF>

#include <vector>

// Where a context menu stands in its window: the four distances from the window's edges.
struct ContextMenuMargins {
    qreal left = 0;
    qreal top = 0;
    qreal right = 0;
    qreal bottom = 0;
    bool operator==(const ContextMenuMargins&) const = default;
};

// The height assumed for an item that has not been laid out yet.
inline constexpr qreal unmeasuredItemHeight = 24;

// The menu's height: the padding above and below, the measured items and 24 for each other
// one, at most the window's height.
qreal contextMenuHeight(qreal verticalPadding, const std::vector<qreal>& measuredHeights, int itemCount,
    qreal windowHeight);

// The menu opens at `position` going right and down, moved left or up just enough to stay in
// the window.
ContextMenuMargins contextMenuMargins(QPointF position, QSizeF window, qreal width, qreal height);
