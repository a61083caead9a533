/*
 * Pins down the arithmetic of a grid of 380 by 340 cards with gaps of 50 across and 30 down. A
 * delegate turns an available width into a layout, and the layout then answers for card positions,
 * total height and the card indices at a scroll offset. Most tests are tables of named cases run
 * through one parameterised body. The delegate also keeps a left margin of its own between calls,
 * which a separate test covers.
 */
#include "nas_core/widgets/sliver_grid_delegate_with_grouped.h"

#include <gtest/gtest.h>

#include <string>

// PrintTo has to stay in this type's namespace, because GoogleTest finds it by argument-dependent
// lookup and otherwise falls back to printing the raw bytes.
struct LayoutCase {
    const char* name;
    double width;
    int columns;
    double margin;
    double cardWidth;
    double cardHeight;
};

// The case's name where a test prints its parameter.
void PrintTo(const LayoutCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class GridLayoutTest : public ::testing::TestWithParam<LayoutCase> { };

// Another column fits once n * 380 + (n - 1) * 50 is reached: 810 for two, 1240 for three. The
// rest of the width is halved into the margin, so 1000 gives (1000 - 810) / 2 = 95. Below 380 the
// single card takes the whole width and its height shrinks in proportion, so 190 gives 340 * 190 /
// 380 = 170.
TEST_P(GridLayoutTest, ColumnsMarginAndCardSizeFollowTheWidth)
{
    const LayoutCase& c = GetParam();
    SliverGridDelegateWithGrouped delegate;
    const SliverGroupedGridLayout layout = delegate.getLayout(c.width);
    EXPECT_EQ(layout.crossAxisCount(), c.columns);
    EXPECT_DOUBLE_EQ(layout.leftMargin(), c.margin);
    EXPECT_DOUBLE_EQ(layout.childWidth(), c.cardWidth);
    EXPECT_DOUBLE_EQ(layout.childHeight(), c.cardHeight);
    EXPECT_DOUBLE_EQ(layout.crossAxisSpacing(), 50);
    EXPECT_DOUBLE_EQ(layout.mainAxisSpacing(), 30);
}

// The case name becomes part of the test name, so it must be unique within the suite and hold only
// letters, digits and underscores. Widths come in pairs around a limit, such as 809 and 810, to
// catch a step that moves by one.
INSTANTIATE_TEST_SUITE_P(Widths, GridLayoutTest,
    ::testing::Values(LayoutCase {"Narrow379", 379, 1, 0, 379, 340.0 * 379 / 380},
        LayoutCase {"Narrow190", 190, 1, 0, 190, 170}, LayoutCase {"Zero", 0, 1, 0, 0, 0},
        LayoutCase {"Exact380", 380, 1, 0, 380, 340}, LayoutCase {"Almost2Columns809", 809, 1, 214.5, 380, 340},
        LayoutCase {"TwoColumns810", 810, 2, 0, 380, 340}, LayoutCase {"TwoColumns1000", 1000, 2, 95, 380, 340},
        LayoutCase {"ThreeColumns1240", 1240, 3, 0, 380, 340}, LayoutCase {"ThreeColumns1250", 1250, 3, 5, 380, 340}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

TEST(GridGeometryTest, ACardSitsInItsRowAndColumn)
{
    SliverGridDelegateWithGrouped delegate;
    const auto layout = delegate.getLayout(1000);
    EXPECT_DOUBLE_EQ(delegate.leftMargin(), 95);
    // The fields run as scroll offset, cross offset, height, width. Card 3 of two columns is in
    // row 1, column 1: 1 * (340 + 30) = 370 down and 95 + (380 + 50) = 525 across.
    EXPECT_EQ(layout.getGeometryForChildIndex(3), (SliverGridGeometry {370, 525, 340, 380}));
    EXPECT_EQ(layout.getGeometryForChildIndex(0), (SliverGridGeometry {0, 95, 340, 380}));
    EXPECT_EQ(layout.getGeometryForChildIndex(4), (SliverGridGeometry {740, 95, 340, 380}));
}

// A width of 300 shrinks the card and needs no margin, yet the delegate still reports the 95 from
// the earlier call at 1000. The order of the two calls is what the test depends on.
TEST(GridGeometryTest, TheNarrowMarginIsNotStoredForAShrunkCard)
{
    SliverGridDelegateWithGrouped delegate;
    delegate.getLayout(1000);
    delegate.getLayout(300);
    EXPECT_DOUBLE_EQ(delegate.leftMargin(), 95);
}

struct ExtentCase {
    const char* name;
    double width;
    int count;
    double maxScroll;
};

// The case's name where a test prints its parameter.
void PrintTo(const ExtentCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class GridExtentTest : public ::testing::TestWithParam<ExtentCase> { };

// Height is rows * card height plus a gap between rows, with none after the last. Five cards in
// two columns make three rows: 3 * 340 + 2 * 30 = 1080. No cards give 0, not a negative gap.
TEST_P(GridExtentTest, ScrollableHeight)
{
    const ExtentCase& c = GetParam();
    SliverGridDelegateWithGrouped delegate;
    EXPECT_DOUBLE_EQ(delegate.getLayout(c.width).computeMaxScrollOffset(c.count), c.maxScroll);
}

INSTANTIATE_TEST_SUITE_P(Counts, GridExtentTest,
    ::testing::Values(ExtentCase {"Empty", 1000, 0, 0}, ExtentCase {"One", 1000, 1, 340},
        ExtentCase {"FiveInTwoColumns", 1000, 5, 1080}, ExtentCase {"SixInTwoColumns", 1000, 6, 1080},
        ExtentCase {"TwoShrunk", 190, 2, 370}),
    [](const ::testing::TestParamInfo<ExtentCase>& param) { return std::string(param.param.name); });

struct IndexCase {
    const char* name;
    double width;
    double offset;
    int first;
    int last;
};

// The case's name where a test prints its parameter.
void PrintTo(const IndexCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class GridIndexTest : public ::testing::TestWithParam<IndexCase> { };

// Both indices depend on how many rows have ended at or before the offset. With r such rows of n
// columns, the first index is r * n and the last is r * n - 1. At 1000 wide, row bottoms lie at
// 340 and 710, so 709 gives 2 and 1 while 710 gives 4 and 3. Negative offsets count as no rows,
// which leaves 0 and -1.
TEST_P(GridIndexTest, FirstAndLastLaidOutCards)
{
    const IndexCase& c = GetParam();
    SliverGridDelegateWithGrouped delegate;
    const auto layout = delegate.getLayout(c.width);
    EXPECT_EQ(layout.getMinChildIndexForScrollOffset(c.offset), c.first);
    EXPECT_EQ(layout.getMaxChildIndexForScrollOffset(c.offset), c.last);
}

// With n columns of 340-high cards: first index 0 at 339 and n at 340; last n - 1 at 709 and
// 2n - 1 at 710. A shrunk card (width 190: 170 high, stride 200) uses its own exact stride.
INSTANTIATE_TEST_SUITE_P(Offsets, GridIndexTest,
    ::testing::Values(IndexCase {"Top", 1000, 0, 0, -1}, IndexCase {"Above340", 1000, 339, 0, -1},
        IndexCase {"At340", 1000, 340, 2, 1}, IndexCase {"At709", 1000, 709, 2, 1}, IndexCase {"At710", 1000, 710, 4, 3},
        IndexCase {"Negative", 1000, -500, 0, -1}, IndexCase {"OneColumnAt340", 500, 340, 1, 0},
        IndexCase {"ShrunkAt169", 190, 169, 0, -1}, IndexCase {"ShrunkAt170", 190, 170, 1, 0},
        IndexCase {"ShrunkAt370", 190, 370, 2, 1},
        // 379 wide: card 339.105... high, stride 369.105...; the second row's bottom is at 708.2.
        IndexCase {"Shrunk379At708", 379, 708.3, 2, 1}),
    [](const ::testing::TestParamInfo<IndexCase>& param) { return std::string(param.param.name); });
