// The grouped grid's geometry: rectangles by width and day, the visible range, the extent and
// hit-testing, and the view over it offscreen.
#include "app/pages/photo/grouped_grid_view.h"
#include "app/pages/photo/grouped_timeline_layout.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Flattens days into the child list the layout works on: a header, then that day's tiles. {7, 3}
// gives 12 children, with headers at 0 and 8 and tiles at 1 to 7 and 9 to 11. A day of 0 adds its
// header alone. Counts must not be negative, since the cast to size_t would turn them into huge
// ones.
std::vector<SliverGridItemType> kindsOf(const std::vector<int>& days)
{
    std::vector<SliverGridItemType> kinds;
    for (const int tiles : days) {
        kinds.push_back(SliverGridItemType::header);
        kinds.insert(kinds.end(), static_cast<std::size_t>(tiles), SliverGridItemType::item);
    }
    return kinds;
}

struct RectCase {
    std::string name;
    qreal width;
    std::vector<int> days; // tiles per day
    // Counts headers and tiles together, as kindsOf lays them out.
    std::size_t index;
    QRectF expected;       // left, top, width, height
};

class GroupedTimelineRects : public ::testing::TestWithParam<RectCase> {};

// Five tiles and four gaps of 10 fill the width: (840 - 40) / 5 = 160, and (1250 - 40) / 5 = 242.
// Rows are 170 apart, so the second starts at 35 + 170 = 205 and ends at 365, where the next
// header follows with no gap. At width 40 the gaps use up everything: tiles shrink to 0 but still
// step by 10, while headers keep the full width. An index past the end gives an empty rectangle at
// the origin.
TEST_P(GroupedTimelineRects, PlaceTheChild)
{
    const RectCase& c = GetParam();
    const std::vector<SliverGridItemType> kinds = kindsOf(c.days);
    const GroupedTimelineLayout layout(kinds, c.width);
    EXPECT_EQ(layout.rectAt(c.index), c.expected);
}

// W = 840: tiles of 160 at x 0, 170, 340, 510, 680.
INSTANTIATE_TEST_SUITE_P(Table, GroupedTimelineRects,
    ::testing::Values(RectCase {"FirstHeaderSpansTheWidth", 840, {7, 3}, 0, QRectF(0, 0, 840, 35)},
        RectCase {"FirstTile", 840, {7, 3}, 1, QRectF(0, 35, 160, 160)},
        RectCase {"FifthTileEndsTheRow", 840, {7, 3}, 5, QRectF(680, 35, 160, 160)},
        RectCase {"SixthTileStartsTheSecondRow", 840, {7, 3}, 6, QRectF(0, 205, 160, 160)},
        RectCase {"SeventhTile", 840, {7, 3}, 7, QRectF(170, 205, 160, 160)},
        RectCase {"NextHeaderAtTheLastRowsBottom", 840, {7, 3}, 8, QRectF(0, 365, 840, 35)},
        RectCase {"NextDaysFirstTile", 840, {7, 3}, 9, QRectF(0, 400, 160, 160)},
        RectCase {"FiveTilesOneRowThenTheHeader", 840, {5, 1}, 6, QRectF(0, 195, 840, 35)},
        RectCase {"SixTilesTheSixthTenBelow", 840, {6}, 6, QRectF(0, 205, 160, 160)},
        RectCase {"AnEmptyDaysHeaderFollowsTheHeader", 840, {0, 2}, 1, QRectF(0, 35, 840, 35)},
        RectCase {"WidthFortyTilesOfNothing", 40, {3}, 2, QRectF(10, 35, 0, 0)},
        RectCase {"WidthFortyHeadersStillWhole", 40, {3, 1}, 4, QRectF(0, 35, 40, 35)},
        RectCase {"WidthBelowFortyHeadersStillWhole", 20, {1}, 0, QRectF(0, 0, 20, 35)},
        RectCase {"IndexPastTheEnd", 840, {7}, 8, QRectF(0, 0, 0, 0)},
        RectCase {"NoChildren", 840, {}, 0, QRectF(0, 0, 0, 0)},
        RectCase {"OnePhoto", 1250, {1}, 1, QRectF(0, 35, 242, 242)}),
    [](const ::testing::TestParamInfo<RectCase>& param) { return param.param.name; });

struct OffsetCase {
    std::string name;
    std::vector<int> days;
    qreal offset;
    std::size_t first; // getMinChildIndexForScrollOffset
    std::size_t last;  // getMaxChildIndexForScrollOffset
};

class GroupedTimelineOffsets : public ::testing::TestWithParam<OffsetCase> {};

// The rows fit one rule: first is the first child whose bottom lies below the offset, last is the
// last child whose top lies above it, both strictly. When no child qualifies, the result is 0.
TEST_P(GroupedTimelineOffsets, FindTheVisibleRange)
{
    const OffsetCase& c = GetParam();
    const std::vector<SliverGridItemType> kinds = kindsOf(c.days);
    const GroupedTimelineLayout layout(kinds, 840);
    EXPECT_EQ(layout.minChildIndexForScrollOffset(c.offset), c.first);
    EXPECT_EQ(layout.maxChildIndexForScrollOffset(c.offset), c.last);
}

// With {7, 3}, offset 35 is the header's bottom and the first row's top, so first is already 1 and
// last still 0. At 200, between rows ending at 195 and starting at 205, the answers are 6 and 5. A
// caller therefore cannot count on first being at most last. From 560 on, no bottom lies below the
// offset and first falls back to 0.
INSTANTIATE_TEST_SUITE_P(Table, GroupedTimelineOffsets,
    ::testing::Values(OffsetCase {"Top", {7, 3}, 0, 0, 0},
        OffsetCase {"InsideTheFirstHeader", {7, 3}, 20, 0, 0},
        OffsetCase {"AtTheFirstHeadersBottom", {7, 3}, 35, 1, 0},
        OffsetCase {"InsideTheFirstRow", {7, 3}, 100, 1, 5},
        OffsetCase {"InTheGapBetweenRows", {7, 3}, 200, 6, 5},
        OffsetCase {"InsideTheNextHeader", {7, 3}, 380, 8, 8},
        OffsetCase {"AtTheBottom", {7, 3}, 560, 0, 11},
        OffsetCase {"PastTheBottom", {7, 3}, 5000, 0, 11},
        OffsetCase {"NoChildren", {}, 100, 0, 0}),
    [](const ::testing::TestParamInfo<OffsetCase>& param) { return param.param.name; });

TEST(GroupedTimelineLayout, TheExtentIsTheLastBottom)
{
    EXPECT_EQ(GroupedTimelineLayout({}, 840).maxScrollOffset(), 0);
    const std::vector<SliverGridItemType> kinds = kindsOf({7, 3});
    // The second day starts at 365, and its header of 35 and single row of 160 end at 560.
    EXPECT_EQ(GroupedTimelineLayout(kinds, 840).maxScrollOffset(), 560);
    const std::vector<SliverGridItemType> empty = kindsOf({7, 0});
    EXPECT_EQ(GroupedTimelineLayout(empty, 840).maxScrollOffset(), 400); // an empty day: its header
}

TEST(GroupedTimelineLayout, AHundredThousandPhotosInOnePass)
{
    // 2500 days of 40 tiles make 2500 * 41 = 102,500 children with the headers.
    std::vector<int> days(2500, 40);
    const std::vector<SliverGridItemType> kinds = kindsOf(days);
    const GroupedTimelineLayout layout(kinds, 840);
    ASSERT_EQ(layout.size(), 102'500u);
    // A day of 40: its header and 8 rows of 160 with 7 gaps of 10.
    const qreal day = 35 + 8 * 160 + 7 * 10;
    EXPECT_EQ(layout.maxScrollOffset(), 2500 * day);
    // The last child is the 40th tile of its day: fifth column, so x is 680, and eighth row, so 7
    // steps of 170 below the header.
    EXPECT_EQ(layout.rectAt(102'499), QRectF(680, 2499 * day + 35 + 7 * 170, 160, 160));
    // One pixel below the top of the first tile row of day 1234, counted from 0. The day's header
    // has ended there, so the search must land on its first tile, 1234 * 41 + 1 = 50,595.
    const qreal offset = 1234 * day + 36;
    const std::size_t first = layout.minChildIndexForScrollOffset(offset);
    EXPECT_EQ(first, 1234u * 41 + 1);
    EXPECT_EQ(layout.rectAt(first).top(), 1234 * day + 35);
}

struct HitCase {
    std::string name;
    QPointF point;
    // Signed, because -1 stands for a point on no child.
    std::ptrdiff_t child;
};

class GroupedTimelineHits : public ::testing::TestWithParam<HitCase> {};

TEST_P(GroupedTimelineHits, HitTheChild)
{
    const std::vector<SliverGridItemType> kinds = kindsOf({7, 3});
    const GroupedTimelineLayout layout(kinds, 840);
    EXPECT_EQ(layout.childAt(GetParam().point), GetParam().child);
}

// Left and top edges belong to a child, right and bottom edges do not: x = 0 hits tile 1, x = 160
// misses it. The point (500, 250) misses because the second row has only two tiles and ends at x =
// 330.
INSTANTIATE_TEST_SUITE_P(Table, GroupedTimelineHits,
    ::testing::Values(HitCase {"HeaderTopLeft", {0, 0}, 0}, HitCase {"HeaderRightEdgeInside", {839.5, 34.9}, 0},
        HitCase {"FirstTileTopLeftEdge", {0, 35}, 1}, HitCase {"FirstTileRightEdgeIsOutside", {160, 100}, -1},
        HitCase {"GapBetweenTiles", {165, 100}, -1}, HitCase {"SecondTileLeftEdge", {170, 100}, 2},
        HitCase {"GapBetweenRows", {50, 200}, -1}, HitCase {"SecondRow", {50, 205}, 6},
        HitCase {"BesideTheShortRow", {500, 250}, -1}, HitCase {"NextHeader", {700, 365}, 8},
        HitCase {"Above", {10, -1}, -1}, HitCase {"BelowTheEnd", {10, 560}, -1}),
    [](const ::testing::TestParamInfo<HitCase>& param) { return param.param.name; });

// A model of headers and tiles for the view.
class KindsModel final : public QAbstractListModel, public GroupedItemKinds {
public:
    explicit KindsModel(std::vector<SliverGridItemType> kinds) : kinds_(std::move(kinds)) {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(kinds_.size());
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    // The span points into kinds_, so it is valid only while the model lives; kinds_ is never
    // changed after construction.
    std::span<const SliverGridItemType> itemKinds() const override { return kinds_; }

private:
    std::vector<SliverGridItemType> kinds_;
};

// Records the rows painted.
class RecordingDelegate final : public QStyledItemDelegate {
public:
    explicit RecordingDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
    void paint(QPainter*, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painted.push_back(index.row());
        if (option.state.testFlag(QStyle::State_MouseOver)) {
            hovered = index.row();
        }
    }
    // Mutable because Qt declares paint() const.
    mutable std::vector<int> painted;
    mutable int hovered = -1;
};

TEST(GroupedGridView, PaintsOnlyTheRowsInViewAndHitsThem)
{
    KindsModel model(kindsOf(std::vector<int>(100, 40)));
    GroupedGridView view;
    // Parented to the view, which deletes it; setItemDelegate does not take ownership.
    auto* delegate = new RecordingDelegate(&view);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    // Adds the scroll bar's width so that the viewport itself comes to 840, the width behind the
    // numbers below. The assertion stops the test if the style leaves another width.
    view.resize(840 + view.verticalScrollBar()->sizeHint().width(), 600);
    view.show();
    ASSERT_EQ(view.viewport()->width(), 840);
    EXPECT_EQ(view.timelineLayout().size(), 4100u);

    view.setScrollOffset(1385 * 10 + 35); // day 10's first row at the top
    // Drops what earlier paints recorded, so that only the grab below, which renders at once, is
    // counted.
    delegate->painted.clear();
    view.grab();
    ASSERT_FALSE(delegate->painted.empty());
    EXPECT_EQ(delegate->painted.front(), 10 * 41 + 1);
    // Tile rows start at 0, 170, 340 and 510 in the 600 pixels, which makes 20 tiles; the limit
    // leaves some slack but rules out painting all 4100.
    EXPECT_LT(delegate->painted.size(), 30u);
    // Points and rectangles are in viewport coordinates, so the scrolled-to row starts at y = 0. x
    // = 175 is inside the second tile, and x = 165 falls in the gap from 160 to 170.
    EXPECT_EQ(view.indexAt(QPoint(175, 5)).row(), 10 * 41 + 2);
    EXPECT_FALSE(view.indexAt(QPoint(165, 5)).isValid());
    EXPECT_EQ(view.visualRect(model.index(10 * 41 + 2, 0)), QRect(170, 0, 160, 160));
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 100 * 1385 - 600);
}

} // namespace
