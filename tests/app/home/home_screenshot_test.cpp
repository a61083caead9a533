// Writes screenshots of the home window signed in to the fake device, in both languages, with
// the side menu expanded and collapsed, with the connection bar while the device is down, and of
// a placeholder page with its way back, when NAS_SHOT_DIR names a folder (run under Xvfb).
#include "tests/app/home/home_test_support.h"

#include "app/pages/home/home.h"
#include "app/pages/home/home_connection_bar.h"
#include "app/pages/home/side_menu.h"
#include "app/pages/placeholder/placeholder_page.h"
#include "app/util/app_language.h"

#include <QDir>
#include <QVariantAnimation>

namespace {

using namespace home_test;

TEST_F(HomeTest, ScreenshotsOfTheHomeWindow)
{
    const QString folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    SdkUserInfo user = administrator();
    user.nasModel = QStringLiteral("Dravik 1");
    user.nickName = QStringLiteral("Alex Morgan");
    user.disksizeMbytes = 3815447;
    user.diskfreeMbytes = 2400000;
    user.usedMbytes = 820000;
    signInAsDeviceUser(user);
    useStrategy();
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        await(restoreAppLanguage(language));
        openWindow();
        waitIdle();
        auto* home = qobject_cast<Home*>(router->currentPage());
        ASSERT_NE(home, nullptr);
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/home_%1_expanded.png").arg(language)));
        home->sideMenu()->toggle();
        home->sideMenu()->animation()->setCurrentTime(SideMenu::animationMs);
        waitIdle();
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/home_%1_collapsed.png").arg(language)));
        window.reset();
        drainEvents();
        controllers.clear();
    }
    await(restoreAppLanguage(QStringLiteral("en")));
}

TEST_F(HomeTest, ScreenshotsOfTheConnectionBarAndAPlaceholder)
{
    const QString folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    SdkUserInfo user = administrator();
    user.nasModel = QStringLiteral("Dravik 1");
    user.nickName = QStringLiteral("Alex Morgan");
    user.disksizeMbytes = 3815447;
    user.diskfreeMbytes = 2400000;
    user.usedMbytes = 820000;
    signInAsDeviceUser(user);
    useStrategy();
    // The device is down from the start: the window shows its bar at once.
    device.stop();
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        await(restoreAppLanguage(language));
        openWindow();
        waitIdle();
        auto* home = qobject_cast<Home*>(router->currentPage());
        ASSERT_NE(home, nullptr);
        EXPECT_FALSE(home->connectionBar()->isHidden());
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/home_%1_disconnected.png").arg(language)));
        router->push(QStringLiteral("/home/setting"));
        drainEvents();
        ASSERT_NE(qobject_cast<PlaceholderPage*>(router->currentPage()), nullptr);
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/placeholder_%1_setting.png").arg(language)));
        window.reset();
        drainEvents();
        controllers.clear();
    }
    await(restoreAppLanguage(QStringLiteral("en")));
}

} // namespace
