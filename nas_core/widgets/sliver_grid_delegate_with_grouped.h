#pragma once

// The geometry of the device-card grids (device list, device choice of the password reset, LAN
// discovery): fixed 380 x 340 cards in as many columns as fit, the block centred, and below one
// card's width a single column whose card shrinks with the width in the same proportion.

// The place of one card: its top in the scrolled content, its left edge, its height and width.
struct SliverGridGeometry {
    double scrollOffset = 0;
    double crossAxisOffset = 0;
    double mainAxisExtent = 0;
    double crossAxisExtent = 0;

    bool operator==(const SliverGridGeometry&) const = default;
};

// The layout for one width.
class SliverGroupedGridLayout {
public:
    SliverGroupedGridLayout(double leftMargin, int crossAxisCount, double childWidth, double crossAxisSpacing,
        double childHeight, double mainAxisSpacing);

    double leftMargin() const { return leftMargin_; }
    int crossAxisCount() const { return crossAxisCount_; }
    double childWidth() const { return childWidth_; }
    double childHeight() const { return childHeight_; }
    double crossAxisSpacing() const { return crossAxisSpacing_; }
    double mainAxisSpacing() const { return mainAxisSpacing_; }

    SliverGridGeometry getGeometryForChildIndex(int index) const;
    // The scrollable height of `childCount` cards; 0 for none.
    double computeMaxScrollOffset(int childCount) const;
    // The first card of the first row whose bottom edge lies below `scrollOffset`.
    int getMinChildIndexForScrollOffset(double scrollOffset) const;
    // The last card of the last row whose bottom edge `scrollOffset` has reached; -1 when it is
    // above the bottom of the first row.
    int getMaxChildIndexForScrollOffset(double scrollOffset) const;

private:
    double rowStride() const { return childHeight_ + mainAxisSpacing_; }

    double leftMargin_;
    int crossAxisCount_;
    double childWidth_;
    double crossAxisSpacing_;
    double childHeight_;
    double mainAxisSpacing_;
};

// Makes the layout of a width and remembers the last margin it computed for full columns.
class SliverGridDelegateWithGrouped {
public:
    static constexpr double cardWidth = 380;
    static constexpr double cardHeight = 340;
    static constexpr double columnSpacing = 50;
    static constexpr double rowSpacing = 30;

    // `width` is the width available to the grid inside its own margins.
    SliverGroupedGridLayout getLayout(double width);
    double leftMargin() const { return leftMargin_; }

private:
    double leftMargin_ = 0;
};
