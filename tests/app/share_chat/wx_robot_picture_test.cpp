// The chat cards' pictures, signed in to the fake device (the image loader loads for the account
// signed in).
#include "tests/app/home/home_test_support.h"

#include "app/pages/wx_robot/wx_robot_page.h"
#include "nas_core/state/controller_registry.h"
#include "tests/support/fake_device/chat_endpoints.h"

#include <QFile>

#include <memory>

namespace {

using namespace home_test;

int failedCardsOf(const WxRobotPage& page, const QString& path)
{
    int failed = 0;
    for (WxRobotItemWidget* card : page.cards()) {
        if (card->message().data().getString("absolute_path") == path && card->showsFailedPicture()) {
            ++failed;
        }
    }
    return failed;
}

TEST_F(HomeTest, APictureThatFailedShowsItsMarkOnTheCardsMadeLater)
{
    ChatEndpoints chat(device, 9);
    const QString missing = QStringLiteral("/ZUVevo/pic_blue.png");
    ASSERT_TRUE(QFile::remove(device.rootPath() + missing));
    signInAsDeviceUser(administrator());
    WxRobotPage::Services services;
    services.withAudio = false;
    ControllerRegistry firstControllers;
    RouteContext context;
    context.controllers = &firstControllers;
    auto first = std::make_unique<WxRobotPage>(context, nullptr, services);
    first->resize(1200, 800);
    first->show();
    ASSERT_TRUE(waitUntil([&] { return first->model().isLoaded.value() && failedCardsOf(*first, missing) > 0; }));
    const int failed = failedCardsOf(*first, missing);
    first.reset();

    // The loader asks no more for it, so a card made now shows the mark without an answer.
    ControllerRegistry secondControllers;
    context.controllers = &secondControllers;
    WxRobotPage second(context, nullptr, services);
    second.resize(1200, 800);
    second.show();
    ASSERT_TRUE(waitUntil([&] { return second.model().isLoaded.value() && !second.cards().isEmpty(); }));
    QApplication::processEvents();
    EXPECT_EQ(failedCardsOf(second, missing), failed);
}

} // namespace
