/*
 * Tests the chat assistant's page from its layout up to its behaviour. The masonry grid is first
 * driven alone with plain widgets, since it needs only a source of heights and a maker of cards,
 * and then inside the page with messages from the fake device. Between the two stands the height
 * calculation: the grid places cards by heights given before the cards exist, so these must match
 * what a real card reports. Page tests wait until the model has loaded before they look at any
 * card.
 */
#include "tests/app/file_lists/file_lists_test_support.h"

#include "app/pages/wx_robot/wx_robot_card_heights.h"
#include "app/pages/wx_robot/wx_robot_function_widget.h"
#include "app/pages/wx_robot/wx_robot_masonry.h"
#include "app/pages/wx_robot/wx_robot_page.h"
#include "nas_core/state/controller_registry.h"
#include "tests/support/fake_device/chat_endpoints.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace file_lists_test;

TEST(WxRobotMasonryGrid, ANewCardGoesIntoTheShortestColumnAndTheOthersStay)
{
    WxRobotMasonry grid(4, 10);
    // The width of 430 makes four columns of 100 with three gaps of 10 between them.
    grid.resize(430, 100);
    const QList<int> heights = {100, 40, 80, 60, 30};
    grid.setSource([&heights](int index, int) { return heights.at(index); }, [](int) { return new QWidget; });
    grid.append({1, 2, 3, 4});
    QList<QRect> before;
    for (int index = 0; index < 4; ++index) {
        before.append(grid.slotRect(index));
    }
    grid.append({5});
    // The first four cards fill columns 0 to 3 with heights of 100, 40, 80 and 60. The fifth goes
    // below the 40 in column 1, and its top is 40 + 10 = 50.
    EXPECT_EQ(grid.columnOfSlot(4), 1) << "the 40 high column";
    EXPECT_EQ(grid.slotRect(4).top(), 50);
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(grid.slotRect(index), before.at(index));
    }
    // Without a viewport every slot has its card, where its slot is.
    const QList<QWidget*> cards = grid.cards();
    ASSERT_EQ(cards.size(), 5);
    EXPECT_EQ(cards.at(4)->geometry(), grid.slotRect(4));
}

TEST(WxRobotMasonryGrid, CardsAreMadeNearTheViewOnlyAndLetGoFarFromIt)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(450, 300);
    auto* grid = new WxRobotMasonry(4, 10);
    // The scroll area owns the grid from here on, so the test never deletes it.
    area.setWidget(grid);
    grid->setViewport(area.viewport());
    int made = 0;
    // Each card is 90 high and the gap is 10, which puts the rows 100 apart.
    grid->setSource([](int, int) { return 90; }, [&made](int) {
        ++made;
        return new QWidget;
    });
    // The grid learns of scrolling through this connection, which the test has to make itself.
    QObject::connect(area.verticalScrollBar(), &QScrollBar::valueChanged, grid, &WxRobotMasonry::viewportMoved);
    area.show();
    QApplication::processEvents();
    QList<qint64> keys;
    for (qint64 key = 1; key <= 400; ++key) {
        keys.append(key);
    }
    grid->append(keys);
    QApplication::processEvents();
    // 100 rows, 100 apart: the view and one view's height below it, 6 rows of 4.
    EXPECT_EQ(grid->cards().size(), 24);
    EXPECT_EQ(made, 24);
    area.verticalScrollBar()->setValue(5000);
    QApplication::processEvents();
    const QList<QWidget*> there = grid->cards();
    ASSERT_FALSE(there.isEmpty());
    // The view now shows 5000 to 5300, so its middle is at 5150. Cards made for the top of the
    // list would lie far outside the 900 allowed around it.
    for (QWidget* card : there) {
        EXPECT_LT(std::abs(card->geometry().center().y() - 5150), 900) << "near the view";
    }
    EXPECT_LE(there.size(), 48);
    // A reset keeps the cards it may reuse and drops the others.
    QWidget* kept = there.front();
    const int before = made;
    // The keys stay the same, so the test for reuse alone decides, and it says yes to one card.
    // The number of cards made must then grow by all the others and no more.
    grid->reset(keys, [kept](int, const QWidget* card) { return card == kept; });
    EXPECT_TRUE(grid->cards().contains(kept));
    EXPECT_EQ(made - before, static_cast<int>(there.size()) - 1) << "every other card made anew";
}

TEST_F(ListTest, TheChatPageShowsACardPerMessageAndTheBarFollowsTheSelection)
{
    ChatEndpoints chat(device, 12);
    ControllerRegistry registry;
    RouteContext context;
    context.controllers = &registry;
    WxRobotPage::Services services;
    services.model.prompts = prompts();
    // The page is built without sound, which these tests do not need.
    services.withAudio = false;
    QWidget window;
    window.resize(1200, 800);
    auto* page = new WxRobotPage(context, &window, std::move(services));
    page->resize(1200, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->model().isLoaded.value(); }, 10'000));
    ASSERT_EQ(page->cards().size(), 12);
    EXPECT_TRUE(page->actionBar()->deleteButton()->isHidden());
    for (WxRobotItemWidget* card : page->cards()) {
        EXPECT_TRUE(card->checkButton()->isHidden());
    }
    page->selectAllBox()->click();
    EXPECT_EQ(page->selectAllBox()->checkState(), Qt::Checked);
    EXPECT_FALSE(page->actionBar()->deleteButton()->isHidden());
    // Moving is offered only while no text is among the selected messages, so it is hidden here
    // and comes back once only pictures are chosen.
    EXPECT_TRUE(page->actionBar()->moveButton()->isHidden()) << "texts are selected too";
    for (WxRobotItemWidget* card : page->cards()) {
        EXPECT_FALSE(card->checkButton()->isHidden());
    }
    // The second click clears the whole selection, so the clicks on the pictures start from
    // nothing.
    page->selectAllBox()->click();
    for (WxRobotItemWidget* card : page->cards()) {
        if (card->kind() == QLatin1String("image")) {
            card->checkButton()->click();
        }
    }
    EXPECT_EQ(page->selectAllBox()->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(page->actionBar()->moveButton()->isHidden());
    // Pictures are fetched on their own time after the cards appear. Without this wait the loop
    // below could run over a log with no such request and pass without checking anything.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const RecordedRequest& request : device.requests()) {
            if (request.path == "/chat-link/picture.png") {
                return true;
            }
        }
        return false;
    }, 10'000));
    for (const RecordedRequest& request : device.requests()) {
        if (request.path == "/chat-link/picture.png") {
            EXPECT_FALSE(request.queryValue("sid").has_value()) << "a link picture goes without the session";
        }
    }
    // The list holds pointers, so finding the first one again proves that the reload kept the
    // widget itself and did not build an equal one.
    const QList<WxRobotItemWidget*> before = page->cards();
    chat.add("text");
    await(page->model().loadData(0));
    ASSERT_EQ(page->cards().size(), 13);
    EXPECT_TRUE(page->cards().contains(before.front())) << "cards of kept messages are kept";
}

TEST_F(ListTest, AMeasuredCardHeightIsTheHeightOfTheCardItself)
{
    ChatEndpoints chat(device, 40);
    ControllerRegistry registry;
    RouteContext context;
    context.controllers = &registry;
    WxRobotPage::Services services;
    services.withAudio = false;
    services.map.mapKey = QStringLiteral("test-key");
    // The map pictures are asked of the fake device, so the test needs no outside service.
    services.map.endpoint = device.baseUrl() + QStringLiteral("/v3/staticmap");
    // Copied before the services are moved into the page, because the measuring below needs the
    // same map settings to get cards of the same shape.
    const WxRobotMapSettings map = services.map;
    WxRobotPage page(context, nullptr, std::move(services));
    page.resize(1200, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.model().isLoaded.value(); }, 10'000));
    ASSERT_GE(page.model().data().size(), 30);
    // Every card made on the page fills its slot.
    ASSERT_FALSE(page.cards().isEmpty());
    for (WxRobotItemWidget* card : page.cards()) {
        EXPECT_EQ(card->height(), card->heightForWidth(card->width())) << card->kind().toStdString();
    }
    // And one measuring card per shape gives each message's own height, in any order.
    WxRobotSdk sdk(map);
    // One object measures all messages at all three widths, so anything left over from an earlier
    // message or width would show up as a wrong height.
    WxRobotCardHeights heights(&sdk);
    WxRobotItemWidget::Context withMaps;
    withMaps.sdk = &sdk;
    for (const int width : {120, 287, 420}) {
        for (const SdkWxMsgListItem& message : page.model().data()) {
            WxRobotItemWidget card(message, 0, withMaps);
            // This card is never shown, so its style has to be applied by hand before it can give
            // a true height.
            card.ensurePolished();
            EXPECT_EQ(heights.of(message, width), card.heightForWidth(width))
                << message.msgtype().toStdString() << " " << message.itemid() << " at " << width;
        }
    }
}

TEST_F(ListTest, TheChatPreviewRunsOverPicturesVideosAndStickersOnly)
{
    ChatEndpoints chat(device, 9);
    ControllerRegistry registry;
    RouteContext context;
    context.controllers = &registry;
    QList<SdkFileItem> previewed;
    int previewIndex = -1;
    WxRobotPage::Services services;
    services.withAudio = false;
    // Takes the place of the real preview and keeps what the page would have opened.
    services.openPreview = [&previewed, &previewIndex](QList<SdkFileItem> list, int index) {
        previewed = std::move(list);
        previewIndex = index;
    };
    WxRobotPage page(context, nullptr, std::move(services));
    page.resize(1200, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.model().isLoaded.value(); }, 10'000));
    qint64 sticker = -1;
    QStringList kinds;
    // The expected paths are gathered in the order of the model, so the comparison below checks
    // the order of the preview as well as its content.
    for (const SdkWxMsgListItem& message : page.model().data()) {
        if (message.msgtype() == QLatin1String("emotion")) {
            sticker = message.itemid();
        }
        if (message.msgtype() == QLatin1String("image") || message.msgtype() == QLatin1String("video")
            || message.msgtype() == QLatin1String("emotion")) {
            kinds.append(message.data().getString("absolute_path"));
        }
    }
    page.openMessage(sticker);
    QStringList paths;
    for (const SdkFileItem& entry : previewed) {
        paths.append(entry.absolutePath());
    }
    EXPECT_EQ(paths, kinds);
    // The index starts at -1, so this fails if no preview was opened and also guards the access in
    // the next line.
    ASSERT_GE(previewIndex, 0);
    EXPECT_EQ(previewed.at(previewIndex).absolutePath(), QStringLiteral("/ZUVevo/sticker.png"));
}

} // namespace
