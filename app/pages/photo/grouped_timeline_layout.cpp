/*
 * Lays out headers and tiles in one pass over the kinds and answers position queries from the
 * stored result. The constructor fills the tops, lefts and kinds in step, one entry per child, and
 * nothing changes them afterwards. The offset queries are binary searches over these arrays, and
 * the point lookup starts from one of them and finishes with a short walk.
 */
#include "app/pages/photo/grouped_timeline_layout.h"

#include <algorithm>

GroupedTimelineLayout::GroupedTimelineLayout(std::span<const SliverGridItemType> kinds, qreal width,
    GroupedGridParameters parameters)
    : parameters_(parameters)
    , width_(width)
    , kinds_(kinds.begin(), kinds.end())
{
    const int columns = std::max(1, parameters_.columns);
    // With 5 columns and spacing 10, a width of 540 leaves 500 for tiles, so each is 100 wide. A
    // width smaller than the gaps gives zero, not a negative size.
    const qreal usable = std::max<qreal>(0, width - (columns - 1) * parameters_.tileSpacing);
    tileWidth_ = usable / columns;
    tileHeight_ = parameters_.aspectRatio > 0 ? tileWidth_ / parameters_.aspectRatio : 0;
    tops_.reserve(kinds.size());
    lefts_.reserve(kinds.size());
    qreal x = 0;
    qreal y = 0;
    std::size_t placed = 0; // tiles since the last header
    for (const SliverGridItemType kind : kinds) {
        if (kind == SliverGridItemType::header) {
            // Closes the last row of the previous day, full or not; a day without tiles adds no
            // height.
            if (placed > 0) {
                x = 0;
                y += tileHeight_;
            }
            tops_.push_back(y);
            lefts_.push_back(static_cast<float>(x));
            y += parameters_.headerHeight;
            placed = 0;
        } else {
            // With the sizes above and a header of 35, tiles 1 to 5 have top 35 and tile 6 has top
            // 145.
            if (placed > 0 && placed % static_cast<std::size_t>(columns) == 0) {
                x = 0;
                y += tileHeight_ + parameters_.rowSpacing;
            }
            tops_.push_back(y);
            lefts_.push_back(static_cast<float>(x));
            x += tileWidth_ + parameters_.tileSpacing;
            ++placed;
        }
    }
}

qreal GroupedTimelineLayout::bottomOf(std::size_t index) const
{
    return tops_[index] + (kinds_[index] == SliverGridItemType::header ? parameters_.headerHeight : tileHeight_);
}

QRectF GroupedTimelineLayout::rectAt(std::size_t index) const
{
    if (index >= tops_.size()) {
        return QRectF(0, 0, 0, 0);
    }
    const bool header = kinds_[index] == SliverGridItemType::header;
    return QRectF(lefts_[index], tops_[index], header ? width_ : tileWidth_, header ? parameters_.headerHeight : tileHeight_);
}

std::size_t GroupedTimelineLayout::minChildIndexForScrollOffset(qreal offset) const
{
    std::size_t low = 0;
    std::size_t high = tops_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        // Strict, so a child that ends exactly at the offset is skipped.
        if (bottomOf(middle) > offset) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low < tops_.size() ? low : 0;
}

std::size_t GroupedTimelineLayout::maxChildIndexForScrollOffset(qreal offset) const
{
    // The first child whose top is not above the offset; the one before it is the last above.
    const auto after = std::partition_point(tops_.begin(), tops_.end(), [offset](double top) { return top < offset; });
    const auto count = static_cast<std::size_t>(after - tops_.begin());
    return count > 0 ? count - 1 : 0;
}

qreal GroupedTimelineLayout::maxScrollOffset() const
{
    return tops_.empty() ? 0 : bottomOf(tops_.size() - 1);
}

std::ptrdiff_t GroupedTimelineLayout::childAt(QPointF point) const
{
    if (tops_.empty() || point.y() < 0 || point.y() >= maxScrollOffset()) {
        return -1;
    }
    // Stops at the first top below the point, so a point in the gap between two rows finds
    // nothing.
    for (std::size_t index = minChildIndexForScrollOffset(point.y()); index < tops_.size() && tops_[index] <= point.y();
         ++index) {
        const QRectF box = rectAt(index);
        if (point.x() >= box.left() && point.x() < box.right() && point.y() >= box.top() && point.y() < box.bottom()) {
            return static_cast<std::ptrdiff_t>(index);
        }
    }
    return -1;
}
