#pragma once

#include "app/pages/photo/photo_group.h"

#include <QRectF>

#include <cstddef>
#include <span>
#include <vector>

// The fixed shape of the grouped grid.
struct GroupedGridParameters {
    int columns = 5;
    qreal rowSpacing = 10;  // between two rows of tiles of one day
    qreal tileSpacing = 10; // between two tiles of a row
    qreal aspectRatio = 1;  // tile width / tile height
    qreal headerHeight = 35;
};

// The rectangle of every child of the grouped grid for one width, from the list of child kinds
// in one pass: a header spans the whole width, the tiles of its day follow in rows of `columns`,
// and the next header starts at the bottom of the last row (no gap). Offsets are measured from
// the grid's top. The visible children are found by binary search: the rectangles' tops and
// bottoms never decrease in child order.
class GroupedTimelineLayout {
public:
    GroupedTimelineLayout() = default;
    GroupedTimelineLayout(std::span<const SliverGridItemType> kinds, qreal width, GroupedGridParameters parameters = {});

    qreal width() const { return width_; }
    qreal tileWidth() const { return tileWidth_; }
    qreal tileHeight() const { return tileHeight_; }
    std::size_t size() const { return tops_.size(); }
    const GroupedGridParameters& parameters() const { return parameters_; }

    // A child's rectangle; the zero rectangle for an index outside the list.
    QRectF rectAt(std::size_t index) const;
    // The first child whose bottom lies below `offset`; 0 when none does.
    std::size_t minChildIndexForScrollOffset(qreal offset) const;
    // The last child whose top lies above `offset`; 0 when none does.
    std::size_t maxChildIndexForScrollOffset(qreal offset) const;
    // The bottom of the last child; 0 without children.
    qreal maxScrollOffset() const;
    // The child whose rectangle holds the point (left and top edges inside, right and bottom
    // outside); -1 for a gap or a point outside every child.
    std::ptrdiff_t childAt(QPointF point) const;

    // Bytes held per child, for the benchmarks.
    static constexpr std::size_t bytesPerChild = sizeof(double) + sizeof(float) + sizeof(SliverGridItemType);

private:
    qreal bottomOf(std::size_t index) const;

    GroupedGridParameters parameters_;
    qreal width_ = 0;
    qreal tileWidth_ = 0;
    qreal tileHeight_ = 0;
    std::vector<double> tops_;
    std::vector<float> lefts_;
    std::vector<SliverGridItemType> kinds_;
};
