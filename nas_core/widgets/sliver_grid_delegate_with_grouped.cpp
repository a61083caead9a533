/*
 * Turns an available width into a column count and works out by arithmetic where each card lies
 * and which cards a scroll offset touches. getLayout() chooses the columns and margin, and the
 * layout object it returns holds only numbers. The index methods for an offset do not know the
 * number of cards, so their results can lie past the last one.
 */
#include "nas_core/widgets/sliver_grid_delegate_with_grouped.h"

#include <algorithm>
#include <cmath>

// A column count below 1 becomes 1, since later methods divide by it.
SliverGroupedGridLayout::SliverGroupedGridLayout(double leftMargin, int crossAxisCount, double childWidth,
    double crossAxisSpacing, double childHeight, double mainAxisSpacing)
    : leftMargin_(leftMargin)
    , crossAxisCount_(std::max(1, crossAxisCount))
    , childWidth_(childWidth)
    , crossAxisSpacing_(crossAxisSpacing)
    , childHeight_(childHeight)
    , mainAxisSpacing_(mainAxisSpacing)
{
}

SliverGridGeometry SliverGroupedGridLayout::getGeometryForChildIndex(int index) const
{
    const int safeIndex = std::max(0, index);
    const int row = safeIndex / crossAxisCount_;
    const int column = safeIndex % crossAxisCount_;
    // With two full columns at width 810 the margin is 0, so index 3 is row 1, column 1: top 370,
    // left 430.
    return SliverGridGeometry {row * rowStride(), leftMargin_ + column * (crossAxisSpacing_ + childWidth_),
        childHeight_, childWidth_};
}

double SliverGroupedGridLayout::computeMaxScrollOffset(int childCount) const
{
    if (childCount <= 0) {
        return 0;
    }
    // Rounds up to whole rows and drops the spacing after the last one: 5 cards in 2 columns make
    // 3 rows, 3 x 370 - 30 = 1080.
    const int rows = (childCount + crossAxisCount_ - 1) / crossAxisCount_;
    return std::max(0.0, rows * rowStride() - mainAxisSpacing_);
}

// Row r covers [r x stride, r x stride + height]; its bottom edge lies below s exactly when
// r >= (s + spacing) / stride. The exact stride is used, also for a shrunk (fractional) card.
int SliverGroupedGridLayout::getMinChildIndexForScrollOffset(double scrollOffset) const
{
    const double rows = std::max(0.0, (scrollOffset + mainAxisSpacing_) / rowStride());
    return crossAxisCount_ * static_cast<int>(std::floor(rows));
}

int SliverGroupedGridLayout::getMaxChildIndexForScrollOffset(double scrollOffset) const
{
    const double rows = std::max(0.0, (scrollOffset + mainAxisSpacing_) / rowStride());
    return crossAxisCount_ * static_cast<int>(std::floor(rows)) - 1;
}

SliverGroupedGridLayout SliverGridDelegateWithGrouped::getLayout(double width)
{
    int columns = 0;
    double remaining = width;
    // Each further column needs the spacing plus a whole card: width 810 gives two columns, 809
    // only one with a margin of 214.5.
    while (remaining >= cardWidth) {
        ++columns;
        remaining -= cardWidth;
        if (remaining < columnSpacing) {
            break;
        }
        remaining -= columnSpacing;
    }
    if (columns == 0) {
        const double shrunkWidth = std::max(0.0, width);
        return SliverGroupedGridLayout(0, 1, shrunkWidth, columnSpacing, cardHeight * shrunkWidth / cardWidth, rowSpacing);
    }
    leftMargin_ = (width - columns * cardWidth - (columns - 1) * columnSpacing) / 2;
    return SliverGroupedGridLayout(leftMargin_, columns, cardWidth, columnSpacing, cardHeight, rowSpacing);
}
