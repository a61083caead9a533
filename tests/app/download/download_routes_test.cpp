// The home window's offline-download entry: "/aria2" and "/onlinedown" open the home window on
// the Download page, which brings its own header; and, when NAS_SHOT_DIR names a folder, the
// home window on it in both languages.
#include "tests/app/home/home_test_support.h"

#include "app/pages/download/download.h"
#include "app/pages/download/download_sdk.h"
#include "app/pages/home/home.h"
#include "app/pages/home/side_menu_items.h"
#include "app/util/app_language.h"

#include <QDir>

namespace {

using namespace home_test;

class DownloadRouteTest : public HomeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DownloadRouteTest, OpensTheHomeWindowOnTheDownloadPage)
{
    signInAsDeviceUser(administrator());
    useStrategy();
    openWindow(QString::fromLatin1(GetParam()));
    auto* shown = qobject_cast<Home*>(router->currentPage());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->currentIndex(), SideEntry::offlineDownload);
    auto* page = qobject_cast<Download*>(shown->pageAt(SideEntry::offlineDownload));
    ASSERT_NE(page, nullptr);
    // Its own header with the mode buttons, not the window's generic one.
    EXPECT_EQ(shown->pageView()->currentWidget()->findChild<QWidget*>(QStringLiteral("homePageHeader")), nullptr);
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("downloadModes")), nullptr);
    EXPECT_NE(controllers.find<DownloadSdk>(), nullptr);
    waitIdle();
}

INSTANTIATE_TEST_SUITE_P(Routes, DownloadRouteTest, ::testing::Values("/aria2", "/onlinedown"),
    [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param + 1); });

TEST_F(HomeTest, ScreenshotsOfTheHomeWindowOnTheOfflineDownloads)
{
    const QString folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    SdkUserInfo user = administrator();
    user.nasModel = QStringLiteral("Dravik 1");
    user.nickName = QStringLiteral("Alex Morgan");
    signInAsDeviceUser(user);
    useStrategy();
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        await(restoreAppLanguage(language));
        openWindow(QStringLiteral("/aria2"));
        waitIdle();
        QTest::qWait(100);
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/home_download_%1.png").arg(language)));
        window.reset();
        drainEvents();
        controllers.clear();
    }
    await(restoreAppLanguage(QStringLiteral("en")));
}

} // namespace
