// Writes screenshots of the home window's lists while they hold nothing (recent files, favourites,
// recycle bin, search, task centre), signed in to the fake device, in both languages, when
// NAS_SHOT_DIR names a folder (run under Xvfb; NAS_SHOT_SIZE picks the window's size).
#include "tests/app/home/home_test_support.h"

#include "app/pages/home/home.h"
#include "app/pages/home/side_menu_items.h"
#include "app/pages/search/search_page.h"
#include "app/util/app_language.h"
#include "nas_core/widgets/keyboard_focus_mark.h"
#include "nas_task/pages/task_tab_bar.h"

#include <QApplication>
#include <QDir>

namespace {

using namespace home_test;

class EmptyListShots : public HomeTest {
protected:
    void shoot(const QString& folder, const QString& name)
    {
        waitIdle();
        clock.advance(std::chrono::seconds(2));
        QTest::qWait(200);
        waitIdle();
        EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
};

TEST_F(EmptyListShots, ScreenshotsOfTheEmptyLists)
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
        openWindow(QStringLiteral("/file"));
        await(restoreAppLanguage(language));
        waitIdle();
        auto* home = qobject_cast<Home*>(router->currentPage());
        ASSERT_NE(home, nullptr);
        const std::pair<int, const char*> entries[] = {{SideEntry::recent, "recent"}, {SideEntry::favorite, "favorites"},
            {SideEntry::recycle, "trash"}, {SideEntry::task, "tasks"}, {SideEntry::sync, "sync"}, {SideEntry::share, "share"}};
        for (const auto& [index, name] : entries) {
            home->onItemTap(index);
            shoot(folder, QStringLiteral("empty_%1_%2").arg(QString::fromLatin1(name), language));
        }
        // The keyboard's focus ring on a tab of the task centre.
        home->onItemTap(SideEntry::task);
        // As the program's theme does.
        KeyboardFocusMark::install(qobject_cast<QApplication*>(QCoreApplication::instance()));
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        auto* tab = window->findChild<TaskTabButton*>(QStringLiteral("tab1"));
        ASSERT_NE(tab, nullptr);
        tab->setFocus(Qt::TabFocusReason);
        shoot(folder, QStringLiteral("focus_tasks_%1").arg(language));
        router->push(QStringLiteral("/home/search"));
        ASSERT_NE(qobject_cast<SearchPage*>(router->currentPage()), nullptr);
        shoot(folder, QStringLiteral("empty_search_%1").arg(language));
        window.reset();
        drainEvents();
        controllers.clear();
    }
    await(restoreAppLanguage(QStringLiteral("en")));
}

} // namespace
