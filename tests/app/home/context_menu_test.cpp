// The context menu: its place in the window, its growth to the measured items, and how it opens.
#include "app/pages/widgets/context_menu/context_menu.h"

#include "tests/support/event_drain.h"
#include "tests/support/manual_clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

// The expected margins are the distances to the window's left, top, right and bottom edges.
// Together with the menu's size they fill the 800 by 600 window: in the first row 100 + 180 + 520
// = 800 and 100 + 88 + 412 = 600.
struct PlaceCase {
    const char* name;
    QPointF position;
    qreal width;
    qreal height;
    ContextMenuMargins expected;
};

class ContextMenuPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ContextMenuPlace, KeepsTheMenuInsideTheWindow)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(contextMenuMargins(c.position, QSizeF(800, 600), c.width, c.height), c.expected);
}

// Each axis is handled by itself. Near the bottom, 560 + 88 = 648 passes the edge at 600, so the
// top moves up to 512 while the left stays at the pointer. A menu as high as the window starts at
// 0.
INSTANTIATE_TEST_SUITE_P(Table, ContextMenuPlace,
    ::testing::Values(PlaceCase {"RoomEverywhere", {100, 100}, 180, 88, {100, 100, 520, 412}},
        // 50 pixels from the right edge: the right edge touches the window's, 130 left of the pointer.
        PlaceCase {"NearTheRightEdge", {750, 100}, 180, 88, {620, 100, 0, 412}},
        PlaceCase {"NearTheBottom", {100, 560}, 180, 88, {100, 512, 520, 0}},
        PlaceCase {"InTheCorner", {790, 590}, 180, 88, {620, 512, 0, 0}},
        PlaceCase {"AsHighAsTheWindow", {100, 300}, 180, 600, {100, 0, 520, 0}}),
    [](const ::testing::TestParamInfo<PlaceCase>& param) { return std::string(param.param.name); });

TEST(ContextMenuHeight, EstimatesUnmeasuredItemsAndStopsAtTheWindow)
{
    // Padding of 8 above and below plus 24 for each item not yet measured: 16 + 3 * 24 = 88.
    EXPECT_EQ(contextMenuHeight(8, {}, 3, 600), 88);
    // The two measured heights add up to 70, and only the third item is estimated at 24.
    EXPECT_EQ(contextMenuHeight(8, {30, 40}, 3, 600), 16 + 70 + 24);
    // The estimate would be 2400, so the window's height caps it.
    EXPECT_EQ(contextMenuHeight(0, {}, 100, 600), 600);
}

class ContextMenuWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context keeps using the clock it is given, and clock_ lives only as long as this
        // fixture, so the earlier one is kept to be put back.
        previous_ = &WorkerContext::current().clock();
        WorkerContext::current().setClock(&clock_);
        window_ = std::make_unique<QWidget>();
        window_->resize(800, 600);
        window_->show();
    }
    void TearDown() override
    {
        // The window takes its menus with it, and draining runs the deferred deletions while the
        // manual clock is still in place.
        window_.reset();
        drainEvents();
        WorkerContext::current().setClock(previous_);
    }

    static ContextMenuBuilder threeItems()
    {
        return [](ContextMenu& /*menu*/) {
            QList<QWidget*> items;
            for (int i = 0; i < 3; ++i) {
                auto* item = new QLabel(QStringLiteral("Item %1").arg(i));
                // Differs from the estimate of 24, so the growth after measuring shows in the
                // numbers.
                item->setFixedHeight(36);
                items.append(item);
            }
            return items;
        };
    }

    ManualClock clock_;
    Clock* previous_ = nullptr;
    std::unique_ptr<QWidget> window_;
};

TEST_F(ContextMenuWidgetTest, OpensAtTheEstimateThenGrowsToTheMeasuredItems)
{
    const QPointF near = window_->mapToGlobal(QPointF(100, 590));
    // The guarded pointer turns null once the menu is deleted, which is how the end of the test
    // sees the dismissal.
    QPointer<ContextMenu> menu = ContextMenu::showContextMenu(near, window_.get(), threeItems(), 8, 180);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->measuredCount(), 0);
    EXPECT_EQ(menu->targetMargins().bottom, 0);
    EXPECT_EQ(menu->card()->height(), 88);
    drainEvents();
    EXPECT_EQ(menu->measuredCount(), 3);
    // The measured height is 16 + 108 = 124, so the top lands at 476. The menu grows upwards
    // because its bottom already touches the window's edge.
    EXPECT_EQ(menu->targetMargins().top, 600 - (16 + 3 * 36));
    EXPECT_EQ(menu->targetMargins().bottom, 0);
    // A click beside the card dismisses it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), menu->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &press);
    drainEvents();
    EXPECT_TRUE(menu.isNull());
}

TEST_F(ContextMenuWidgetTest, ASecondaryClickOpensAndSelectsALongPressOnlyOpens)
{
    int secondaryTaps = 0;
    auto* area = new ContextMenuArea(new QLabel(QStringLiteral("entry")), threeItems(), 8, 180, [&secondaryTaps] { ++secondaryTaps; },
        window_.get());
    area->resize(200, 40);
    area->show();
    QWidget* child = area->child();

    // Sent to the child, not to the area, since the area has to notice clicks that land on the
    // widget it wraps.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(10, 10), child->mapToGlobal(QPointF(10, 10)), Qt::RightButton,
        Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(child, &right);
    EXPECT_NE(area->openMenu(), nullptr);
    EXPECT_EQ(secondaryTaps, 1);
    area->openMenu()->dismiss();
    drainEvents();
    EXPECT_EQ(area->openMenu(), nullptr);

    QMouseEvent left(QEvent::MouseButtonPress, QPointF(10, 10), child->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(child, &left);
    EXPECT_EQ(area->openMenu(), nullptr);
    // No release has been sent, so the button still counts as held when the delay runs out. The
    // menu opens, but the secondary callback is not called again.
    clock_.advance(ContextMenuArea::longPressDelay);
    EXPECT_NE(area->openMenu(), nullptr);
    EXPECT_EQ(secondaryTaps, 1);
}

TEST_F(ContextMenuWidgetTest, AShortClickOpensNothing)
{
    auto* area = new ContextMenuArea(new QLabel(QStringLiteral("entry")), threeItems(), 8, 180, {}, window_.get());
    area->resize(200, 40);
    area->show();
    QMouseEvent left(QEvent::MouseButtonPress, QPointF(10, 10), area->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &left);
    // The release comes before the clock moves, so the second that follows must find no long press
    // pending.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(10, 10), area->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &up);
    clock_.advance(1s);
    EXPECT_EQ(area->openMenu(), nullptr);
}

} // namespace
