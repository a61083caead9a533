// Writes screenshots of the shares page, its add dialog and the chat assistant's page, signed in
// to the fake device, in both languages, when NAS_SHOT_DIR names a folder (run under Xvfb).
#include "tests/app/home/home_test_support.h"

#include "app/pages/home/home.h"
#include "app/pages/share/share.h"
#include "app/pages/wx_robot/wx_robot_page.h"
#include "app/util/app_language.h"
#include "nas_sdk/api/library/nas_share.h"
#include "tests/support/fake_device/chat_endpoints.h"
#include "tests/support/fake_device/share_endpoints.h"

#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace home_test;

class ShareChatShots : public HomeTest {
protected:
    // Pictures are taken only once the page is quiet. The test clock is moved on a second so that
    // delays counted on it run out, and a second wait for idle follows the real pause because a
    // finished picture can set off more work. A failed save is not fatal, so the later pictures
    // are still taken.
    void shoot(const QString& folder, const QString& name)
    {
        waitIdle();
        clock.advance(std::chrono::seconds(1));
        QTest::qWait(400); // pictures decode and blur off the UI thread
        waitIdle();
        EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
};

TEST_F(ShareChatShots, ScreenshotsOfSharesAndChat)
{
    const QString folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        // Skipping comes before the device is filled or anyone signs in, so an ordinary test run
        // pays almost nothing for this test.
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    // Each path brings its folders into being through mkpath, which is what the add dialog has to
    // show: Holiday, Projects with Draft inside, and Music.
    for (const char* path : {"/Holiday/beach.txt", "/Projects/plan.txt", "/Projects/Draft/notes.txt", "/Music/a.txt"}) {
        const QString local = device.rootPath() + QString::fromLatin1(path);
        QDir().mkpath(QFileInfo(local).path());
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    ShareEndpoints shares(device);
    ChatEndpoints chat(device, 22);
    signInAsDeviceUser(administrator());
    useStrategy();
    // Shared once, ahead of the loop, so both languages picture the same list. It also fixes the
    // order that tapCell(1) below relies on.
    ASSERT_TRUE(await(NasShare::addToShare(QStringLiteral("/Holiday"))).status);
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        openWindow(QStringLiteral("/file"));
        window->resize(1250, 900);
        await(restoreAppLanguage(language));
        waitIdle();
        auto* home = qobject_cast<Home*>(router->currentPage());
        ASSERT_NE(home, nullptr);
        home->onItemTap(4);
        auto* share = home->findChild<Share*>();
        ASSERT_NE(share, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return share->items().isLoaded.value(); }, 10'000));
        shoot(folder, QStringLiteral("shares_%1").arg(language));
        share->openAddDialog();
        // The dialog lists into the same folders() object that the page uses, so entries there
        // mean that the dialog has its rows.
        ASSERT_TRUE(QTest::qWaitFor([&] { return share->folders().fileList.size() > 0; }, 10'000));
        shoot(folder, QStringLiteral("add_dialog_%1").arg(language));
        // Closing empties that common listing again. The wait after tapCell can then be met only
        // by the two folders of the opened share, not by rows left from the dialog.
        DialogHost::instance()->closeTop();
        waitIdle();
        share->tapCell(1); // the second user's "Family trip"
        ASSERT_TRUE(QTest::qWaitFor([&] { return share->folders().fileList.size() == 2; }, 10'000));
        shoot(folder, QStringLiteral("shares_folder_%1").arg(language));

        router->push(QStringLiteral("/home/wxRobot"));
        waitIdle();
        auto* chatPage = qobject_cast<WxRobotPage*>(router->currentPage());
        ASSERT_NE(chatPage, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return chatPage->model().isLoaded.value(); }, 10'000));
        shoot(folder, QStringLiteral("chat_%1").arg(language));
        chatPage->findChild<QScrollArea*>()->verticalScrollBar()->setValue(450);
        shoot(folder, QStringLiteral("chat_scrolled_%1").arg(language));
        chatPage->findChild<QScrollArea*>()->verticalScrollBar()->setValue(0);
        // Everything is selected and the first message then toggled off, which gives a partial
        // selection. The scroll position went back to 0 first so that this card is in the picture.
        chatPage->model().tapSelectAll();
        chatPage->model().toggleSelected(chatPage->model().data().front().itemid());
        shoot(folder, QStringLiteral("chat_select_%1").arg(language));

        // The window and its pages go before the controllers they were opened with, and the next
        // language starts from a new window.
        window.reset();
        drainEvents();
        controllers.clear();
    }
    // The language holds for the whole application, so it is put back for tests that run later in
    // this process.
    await(restoreAppLanguage(QStringLiteral("en")));
}

} // namespace
