/*
 * Checks a container that keeps its child at a minimum size and scrolls when the window is
 * smaller. Each test builds a window around one container, lets pending events settle the nested
 * views, then compares the scroll flags, the bars and the child's size. Width has a fixed minimum
 * of 680 here, while the height minimum is optional and without it there is no vertical scrolling.
 */
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/widgets/min_size.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

struct WidthCase {
    const char* name;
    int windowWidth;
    bool scrolls;
    int childWidth;
};

class MinSizeWidth : public KitFixture, public ::testing::WithParamInterface<WidthCase> { };

// A window of the given size holding one MinSize of minimum width 680 (and height when given).
struct Stage {
    Stage(QSize size, std::optional<qreal> minHeight)
    {
        window.resize(size);
        child = new QWidget;
        minSize = new MinSize(child, 680, minHeight, &window);
        // The window has no layout, so the container is sized by hand, and later resizes must go
        // to it and not to the window.
        minSize->setGeometry(QRect(QPoint(0, 0), size));
        window.show();
        drainEvents();
    }
    QWidget window;
    QWidget* child = nullptr;
    MinSize* minSize = nullptr;
};

} // namespace

TEST_P(MinSizeWidth, KeepsTheMinimumAndScrollsOnlyBelowIt)
{
    Stage stage(QSize(GetParam().windowWidth, 500), std::nullopt);
    EXPECT_EQ(stage.minSize->scrollsHorizontally(), GetParam().scrolls);
    EXPECT_FALSE(stage.minSize->scrollsVertically());
    EXPECT_EQ(stage.child->width(), GetParam().childWidth);
    QScrollBar* bar = stage.minSize->horizontalView()->horizontalScrollBar();
    EXPECT_EQ(bar->isVisible(), GetParam().scrolls);
    // A visible bar need not have a range: at exactly 680 the track shows, but 680 > 680 is false,
    // so its maximum stays 0.
    EXPECT_EQ(bar->maximum() > 0, GetParam().childWidth > GetParam().windowWidth);
    EXPECT_FALSE(stage.minSize->verticalView()->verticalScrollBar()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Widths, MinSizeWidth,
    ::testing::Values(WidthCase {"narrower_window_scrolls", 600, true, 680},
        WidthCase {"wider_window_fills", 700, false, 700},
        WidthCase {"exact_width_shows_the_track", 680, true, 680}),
    [](const ::testing::TestParamInfo<WidthCase>& param) { return std::string(param.param.name); });

TEST_F(KitFixture, MinSizeScrollsVerticallyOnlyWhenAMinimumHeightIsGivenAndNotMet)
{
    Stage low(QSize(700, 300), 400.0);
    EXPECT_TRUE(low.minSize->scrollsVertically());
    EXPECT_TRUE(low.minSize->verticalView()->verticalScrollBar()->isVisible());
    // The inner view takes the 400 minimum although the window is 300 high; at 500 it simply fills
    // the window.
    EXPECT_EQ(low.minSize->horizontalView()->height(), 400);

    Stage tall(QSize(700, 500), 400.0);
    EXPECT_FALSE(tall.minSize->scrollsVertically());
    EXPECT_FALSE(tall.minSize->verticalView()->verticalScrollBar()->isVisible());
    EXPECT_EQ(tall.minSize->horizontalView()->height(), 500);

    Stage unbounded(QSize(700, 100), std::nullopt);
    EXPECT_FALSE(unbounded.minSize->scrollsVertically());
}

TEST_F(KitFixture, MinSizeFollowsTheWindowAcrossItsMinimum)
{
    Stage stage(QSize(600, 400), std::nullopt);
    EXPECT_EQ(stage.child->width(), 680);
    // Crossing from 600 to 900 must drop the scrolling, stretch the child past its minimum and
    // leave the scroll position at 0.
    stage.minSize->resize(900, 400);
    drainEvents();
    EXPECT_FALSE(stage.minSize->scrollsHorizontally());
    EXPECT_EQ(stage.child->width(), 900);
    EXPECT_EQ(stage.minSize->horizontalView()->horizontalScrollBar()->value(), 0);
}
