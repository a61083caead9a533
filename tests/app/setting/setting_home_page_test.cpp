// The settings window against the fake device: its entries for the administrator and for a
// member, a page made anew at each visit, the support link by language, the texts retranslated;
// and screenshots of it in both languages when NAS_SHOT_DIR names a folder.
#include "tests/app/mine/mine_test_support.h"

#include "app/pages/mine/mine_account_page.h"
#include "app/pages/mine/user_control_page.h"
#include "app/pages/setting/language/language_page.h"
#include "app/pages/setting/menu/side_item.h"
#include "app/pages/setting/menu/side_menu.h"
#include "app/pages/setting/setting_home_page.h"
#include "app/util/app_language.h"
#include "nas_core/i18n/strings.g.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrlQuery>

namespace {

using namespace mine_test;

// Opens the settings window through the router and checks what its side menu offers and which page
// each entry shows. A test signs in first, since the entries depend on the user, then opens the
// window and picks entries by mouse click or by index. Results are read from the row titles and
// from a property that names the current page. Several tests switch the language, so TearDown puts
// English back.
class SettingHomePageTest : public MineTest {
protected:
    void TearDown() override
    {
        // The app language outlives the fixture; left in Chinese, it would break the English
        // titles the next test expects.
        await(restoreAppLanguage(QStringLiteral("en")));
        drainEvents();
        MineTest::TearDown();
    }

    // Gives null when the router shows some other page, so callers assert on the result before
    // using it.
    SettingHomePage* openSettings()
    {
        openWindow(QStringLiteral("/home/setting"));
        waitIdle();
        return qobject_cast<SettingHomePage*>(router->currentPage());
    }

    static QStringList titles(const SettingHomePage& page)
    {
        QStringList made;
        for (const setting::SideItem* row : page.menu()->rows()) {
            made.append(row->title());
        }
        return made;
    }

    // Reads the name from a dynamic property, so pages can be told apart without including their
    // classes. A page without the property gives an empty string.
    static QString pageName(const SettingHomePage& page) { return page.currentPage()->property("settingPage").toString(); }
};

TEST_F(SettingHomePageTest, TheAdministratorHasSevenEntriesEachOpeningItsPage)
{
    signInAsDeviceUser(administrator());
    SettingHomePage* page = openSettings();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(titles(*page), (QStringList {"My account", "User mgr", "Device mgr", "Disk information", "Language",
                                 "Sharing Services", "Network Setting"}));
    // The first entry's page is open before anything is clicked.
    ASSERT_NE(qobject_cast<MineAccountPage*>(page->currentPage()), nullptr);
    const QStringList pages {"MineAccountPage", "UserControlPage", "DeviceManagerPage", "DiskInformationPage",
        "LanguagePage", "ShareTabPage", "NetworkSettingPage"};
    for (int index = 0; index < pages.size(); ++index) {
        QTest::mouseClick(page->menu()->rows().at(index), Qt::LeftButton);
        drainEvents();
        EXPECT_EQ(page->selectedIndex(), index);
        EXPECT_TRUE(page->menu()->rows().at(index)->isSelected());
        EXPECT_EQ(pageName(*page), pages.at(index));
        if (pages.at(index) == QStringLiteral("UserControlPage")) {
            EXPECT_NE(qobject_cast<UserControlPage*>(page->currentPage()), nullptr);
        }
    }
    // The language page was shown at index 4 and later left, so finding none proves that a page is
    // destroyed when another replaces it, not just hidden.
    EXPECT_EQ(page->findChildren<LanguagePage*>().size(), 0);
}

TEST_F(SettingHomePageTest, AMemberHasFiveEntriesAndEntryNStillOpensPageN)
{
    signInAsDeviceUser(member());
    SettingHomePage* page = openSettings();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(titles(*page), (QStringList {"My account", "Disk information", "Language", "Sharing Services",
                                 "Network Setting"}));
    // The index counts within the member's shorter list: 3 is Sharing Services here, while for the
    // administrator 3 is the disk information.
    page->choose(3);
    drainEvents();
    EXPECT_EQ(pageName(*page), QStringLiteral("ShareTabPage"));
    // The member's last index is 4, so 7 names no entry and the current page stays.
    page->choose(7);
    EXPECT_EQ(pageName(*page), QStringLiteral("ShareTabPage"));
}

TEST_F(SettingHomePageTest, APageIsMadeAnewAtEachVisit)
{
    signInAsDeviceUser(member());
    SettingHomePage* page = openSettings();
    ASSERT_NE(page, nullptr);
    page->choose(2);
    // A QPointer turns null when its widget is destroyed, so the old page can be checked later
    // without touching freed memory.
    QPointer<QWidget> first = page->currentPage();
    // Choosing the entry that is already open still replaces its page. Events are drained
    // afterwards so that a deferred deletion has run before the check.
    page->choose(2);
    drainEvents();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(pageName(*page), QStringLiteral("LanguagePage"));
    EXPECT_EQ(page->findChildren<LanguagePage*>().size(), 1);
}

TEST_F(SettingHomePageTest, TheSupportLinkOpensTheChatPageOfTheLanguage)
{
    signInAsDeviceUser(member());
    SettingHomePage* page = openSettings();
    ASSERT_NE(page, nullptr);
    page->supportLink()->click();
    // Fatal, because back() on an empty list would be undefined.
    ASSERT_EQ(openedUrls.size(), 1U);
    EXPECT_EQ(QUrlQuery(openedUrls.back()).queryItemValue(QStringLiteral("locale")), QStringLiteral("en-US"));

    await(restoreAppLanguage(QStringLiteral("zh_CN")));
    drainEvents();
    // The window stays open across the switch, so the link must follow the language in force at
    // the click. The app's "zh_CN" becomes "zh-CN" in the query, as "en" became "en-US".
    page->supportLink()->click();
    ASSERT_EQ(openedUrls.size(), 2U);
    EXPECT_EQ(QUrlQuery(openedUrls.back()).queryItemValue(QStringLiteral("locale")), QStringLiteral("zh-CN"));
}

TEST_F(SettingHomePageTest, ChoosingChineseOnTheLanguagePageRetranslatesTheOpenWindow)
{
    signInAsDeviceUser(member());
    SettingHomePage* page = openSettings();
    ASSERT_NE(page, nullptr);
    page->choose(2);
    drainEvents();
    // Found by object name, which does not change with the displayed language.
    auto* chinese = page->currentPage()->findChild<QWidget*>(QStringLiteral("language_zh_CN"));
    ASSERT_NE(chinese, nullptr);
    QTest::mouseClick(chinese, Qt::LeftButton);
    // The click only starts the switch; the window title turning Chinese tells that the
    // retranslation has reached this window.
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QLabel*>(QStringLiteral("settingTitle"))->text() == QStringLiteral("系统设置"); }));
    EXPECT_EQ(SpUtil::getString(QStringLiteral("language")), QStringLiteral("zh_CN"));
    EXPECT_EQ(titles(*page).at(2), QStringLiteral("语言"));
    // Retranslating the titles must not move the selection.
    EXPECT_EQ(page->selectedIndex(), 2);
}

TEST_F(SettingHomePageTest, ScreenshotsOfTheSettingsWindow)
{
    const QString folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    signInAsDeviceUser(administrator());
    nas_core::TranslationProvider kitTexts(new QWidget);
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        // The language is set before the window opens, so each pass builds its window in that
        // language.
        await(restoreAppLanguage(language));
        drainEvents();
        SettingHomePage* page = openSettings();
        ASSERT_NE(page, nullptr);
        for (int index = 0; index < page->entries().size(); ++index) {
            page->choose(index);
            // Lets the chosen page finish loading before it is grabbed. The first English shot is
            // saved as setting_en_1.png, since the file number starts at 1.
            waitIdle();
            drainEvents();
            const QString name = QStringLiteral("%1/setting_%2_%3.png").arg(folder, language).arg(index + 1);
            EXPECT_TRUE(window->grab().save(name)) << name.toStdString();
        }
        // The window and its pages go before the controllers they use, and the next language
        // starts with fresh ones.
        window.reset();
        drainEvents();
        controllers.clear();
    }
}

} // namespace
