#include "tests/app/file_lists/file_lists_test_support.h"

#include "app/pages/wx_robot/wx_robot_function_widget.h"
#include "app/pages/wx_robot/wx_robot_masonry.h"
#include "app/pages/wx_robot/wx_robot_page.h"
#include "nas_core/state/controller_registry.h"
#include "tests/support/fake_device/chat_endpoints.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace file_lists_test;

TEST(WxRobotMasonryGrid, ANewCardGoesIntoTheShortestColumnAndTheOthersStay)
{
    WxRobotMasonry grid(4, 10);
    grid.resize(430, 100);
    const int heights[] = {100, 40, 80, 60};
    QList<QWidget*> placed;
    for (const int height : heights) {
        auto* card = new QWidget;
        card->setFixedHeight(height);
        grid.append(card);
        placed.append(card);
    }
    QList<QRect> before;
    for (QWidget* card : placed) {
        before.append(card->geometry());
    }
    auto* next = new QWidget;
    next->setFixedHeight(30);
    grid.append(next);
    EXPECT_EQ(grid.columnOf(next), 1) << "the 40 high column";
    EXPECT_EQ(next->geometry().top(), 50);
    for (qsizetype i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed.at(i)->geometry(), before.at(i));
    }
}

TEST_F(ListTest, TheChatPageShowsACardPerMessageAndTheBarFollowsTheSelection)
{
    ChatEndpoints chat(device, 12);
    ControllerRegistry registry;
    RouteContext context;
    context.controllers = &registry;
    WxRobotPage::Services services;
    services.model.prompts = prompts();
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
    EXPECT_TRUE(page->actionBar()->moveButton()->isHidden()) << "texts are selected too";
    for (WxRobotItemWidget* card : page->cards()) {
        EXPECT_FALSE(card->checkButton()->isHidden());
    }
    page->selectAllBox()->click();
    for (WxRobotItemWidget* card : page->cards()) {
        if (card->kind() == QLatin1String("image")) {
            card->checkButton()->click();
        }
    }
    EXPECT_EQ(page->selectAllBox()->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(page->actionBar()->moveButton()->isHidden());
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
    const QList<WxRobotItemWidget*> before = page->cards();
    chat.add("text");
    await(page->model().loadData(0));
    ASSERT_EQ(page->cards().size(), 13);
    EXPECT_TRUE(page->cards().contains(before.front())) << "cards of kept messages are kept";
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
    ASSERT_GE(previewIndex, 0);
    EXPECT_EQ(previewed.at(previewIndex).absolutePath(), QStringLiteral("/ZUVevo/sticker.png"));
}

} // namespace
