// The header from the keyboard and in the smallest window: Tab goes from the page's own controls
// through every global entry with the focus ring on each, Enter and Space do what a click does
// (on the side menu's entries and handle too),
// and on the offline-download page at the smallest window every entry stays inside the window in
// both languages (in English the app-download chip keeps its icon only).
#include "tests/app/home/home_test_support.h"

#include "app/pages/download/download.h"
#include "app/pages/home/home.h"
#include "app/pages/home/more_icon_widget.h"
#include "app/pages/home/side_item.h"
#include "app/pages/home/side_menu.h"
#include "app/pages/home/side_menu_items.h"
#include "app/pages/mine/mine_menu_widget.h"
#include "app/pages/widgets/top_header/download_application_widget.h"
#include "app/pages/widgets/top_header/top_header_widget.h"
#include "app/startup/app_main.h"
#include "app/util/app_language.h"
#include "nas_core/widgets/customer_service_widget.h"
#include "nas_core/widgets/keyboard_focus_mark.h"
#include "nas_core/widgets/translation_select.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

using namespace home_test;

// Sends real key presses to whichever widget has the focus and checks where the focus, its ring
// and the router end up. Some tests build a header of their own with an extra button at its left,
// others use the one of the offline-download page in a full home window. Focus needs an active
// window, so activate() comes after the window is shown and before the first key. The tests on the
// smallest window use no keys: they compare the positions of the entries, once for each language.
class HeaderKeyboardTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        // The mark follows the focus of the whole application, so it is installed on the
        // application object and not on a window. The cast is needed because instance() returns
        // the core type.
        KeyboardFocusMark::install(qobject_cast<QApplication*>(QCoreApplication::instance()));
    }

    // A header with a button of the page's own at its left, on the window of the routes.
    TopHeaderWidget* header()
    {
        // The route has to be open first, as the header takes its context and its parent from the
        // router's current page.
        openWindow(QStringLiteral("/home/mineAccount"));
        TopHeaderWidget::Options options;
        // Called by the header to make its left part, which is also when `lead` gets its value.
        // Tests check it for null after header().
        options.leading = [this](int /*width*/) {
            auto* leading = new QWidget;
            auto* row = new QHBoxLayout(leading);
            lead = new QPushButton(QStringLiteral("Own"), leading);
            row->addWidget(lead);
            return leading;
        };
        auto* made = new TopHeaderWidget(router->currentContext()->page(), repository, strategy, std::move(options),
            router->currentPage());
        // The header is placed on the page without a layout, so its size is set by hand, wide
        // enough for a full row of entries.
        made->resize(1100, 60);
        made->show();
        activate();
        return made;
    }

    // A widget of an inactive window gets no focus.
    void activate()
    {
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        drainEvents();
    }

    // The key goes to the widget that has the focus now, so repeated calls walk along as a user
    // would. Events are handled before returning, so the new focus or page can be checked at once.
    static void press(Qt::Key key)
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key);
        drainEvents();
    }

    QPushButton* lead = nullptr;
};

TEST_F(HeaderKeyboardTest, TabGoesFromThePagesControlsThroughEveryEntryWithTheRingOnEach)
{
    signInAsDeviceUser();
    useStrategy();
    TopHeaderWidget* bar = header();
    ASSERT_NE(lead, nullptr);
    // Given as if by Tab, so the test starts in the state a keyboard user would be in.
    lead->setFocus(Qt::TabFocusReason);
    drainEvents();
    // The order is the point here: it is both the order of entries() and the order in which Tab
    // has to reach them, one press for each.
    const QList<QWidget*> expected {bar->downloadEntry(), bar->settingEntry(), bar->findChild<CustomerServiceWidget*>(),
        bar->findChild<TranslationSelect*>(), bar->messageEntry(), bar->deviceChip()};
    ASSERT_EQ(bar->entries(), expected);
    for (QWidget* entry : expected) {
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), entry) << entry->objectName().toStdString();
        EXPECT_EQ(KeyboardFocusMark::markedWidget(), entry) << entry->objectName().toStdString();
        EXPECT_FALSE(entry->accessibleName().isEmpty()) << entry->objectName().toStdString();
    }
    // And back.
    press(Qt::Key_Backtab);
    // The walk ended on the device chip, the last of the six, so one step back is the message
    // entry.
    EXPECT_EQ(QApplication::focusWidget(), bar->messageEntry());
    waitIdle();
}

TEST_F(HeaderKeyboardTest, EnterAndSpaceDoWhatAClickDoes)
{
    signInAsDeviceUser();
    useStrategy();
    TopHeaderWidget* bar = header();
    bar->downloadEntry()->setFocus(Qt::TabFocusReason);
    drainEvents();
    // The three keys are spread over three entries: Space here, Return on the messages and the
    // keypad's Enter on the settings.
    press(Qt::Key_Space);
    EXPECT_TRUE(bar->downloadEntry()->isOpen());
    EXPECT_TRUE(DialogHost::instance()->isOpen(DownloadApplicationWidget::tag));
    // An open dialog could keep the focus to itself, so it is closed before the next entry is
    // tried.
    DialogHost::instance()->close(DownloadApplicationWidget::tag);
    drainEvents();

    bar->messageEntry()->setFocus(Qt::TabFocusReason);
    drainEvents();
    press(Qt::Key_Return);
    EXPECT_EQ(router->currentName(), QStringLiteral("/home/mineMsg"));
    // Returns to the page that holds the header. It stayed alive under the pushed page, so `bar`
    // can still be used.
    router->back();
    drainEvents();

    bar->settingEntry()->setFocus(Qt::TabFocusReason);
    drainEvents();
    press(Qt::Key_Enter);
    EXPECT_EQ(router->currentName(), QStringLiteral("/home/setting"));
    waitIdle();
}

TEST_F(HeaderKeyboardTest, TheAccountIconOpensItsMenuFromTheKeyboard)
{
    signInAsDeviceUser();
    useStrategy();
    openWindow(QStringLiteral("/aria2"));
    activate();
    auto* more = window->findChild<MoreIconWidget*>();
    ASSERT_NE(more, nullptr);
    EXPECT_FALSE(more->toolTip().isEmpty());
    more->setFocus(Qt::TabFocusReason);
    drainEvents();
    EXPECT_EQ(KeyboardFocusMark::markedWidget(), more);
    press(Qt::Key_Return);
    EXPECT_TRUE(DialogHost::instance()->isOpen(MineMenuWidget::tag));
    waitIdle();
}

struct LanguageCase {
    // The language to switch to, and also the ending of the test's name.
    const char* tag;
    // The English mode buttons leave too little room for the app-download chip's text.
    bool compactDownload;
};

TEST_F(HeaderKeyboardTest, TheSideMenusEntriesAndHandleTakeTheKeyboard)
{
    signInAsDeviceUser();
    useStrategy();
    openWindow(QStringLiteral("/aria2"));
    activate();
    auto* home = qobject_cast<Home*>(router->currentPage());
    ASSERT_NE(home, nullptr);
    SideItem* recent = home->sideMenu()->item(SideEntry::recent);
    ASSERT_NE(recent, nullptr);
    EXPECT_FALSE(recent->accessibleName().isEmpty());
    // The focus is set directly and not reached by Tab, so this test does not depend on the order
    // of the side menu.
    recent->setFocus(Qt::TabFocusReason);
    drainEvents();
    EXPECT_EQ(KeyboardFocusMark::markedWidget(), recent);
    press(Qt::Key_Return);
    // The entry's number is the index of its page in Home, so the switch shows in currentIndex().
    EXPECT_EQ(home->currentIndex(), SideEntry::recent);

    QWidget* handle = home->sideMenu()->handle();
    handle->setFocus(Qt::TabFocusReason);
    drainEvents();
    ASSERT_EQ(QApplication::focusWidget(), handle);
    press(Qt::Key_Space);
    EXPECT_TRUE(home->sideMenu()->isCollapsed());
    waitIdle();
}

// With NAS_SHOT_DIR: the offline-download page with the ring on the header's settings icon.
TEST_F(HeaderKeyboardTest, ScreenshotsOfTheFocusRingInTheHeader)
{
    const QString folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    signInAsDeviceUser();
    useStrategy();
    openWindow(QStringLiteral("/aria2"));
    window->resize(AppMain::minimumWidth, AppMain::minimumHeight);
    // Under Xvfb without a window manager the window may never become active; the ring shows anyway.
    QApplication::setActiveWindow(window.get());
    // The result is dropped on purpose, and the wait is cut to one second, because the picture is
    // taken either way.
    Q_UNUSED(QTest::qWaitForWindowActive(window.get(), 1000))
    waitIdle();
    auto* home = qobject_cast<Home*>(router->currentPage());
    ASSERT_NE(home, nullptr);
    auto* bar = home->pageAt(SideEntry::offlineDownload)->findChild<TopHeaderWidget*>();
    ASSERT_NE(bar, nullptr);
    bar->settingEntry()->setFocus(Qt::TabFocusReason);
    drainEvents();
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/home_header_focus_en_min.png")));
    waitIdle();
}

class SmallestWindowHeaderTest : public HomeTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(SmallestWindowHeaderTest, TheDownloadPagesHeaderKeepsEveryEntryInsideTheWindow)
{
    signInAsDeviceUser(administrator());
    useStrategy();
    // Set before the window is built, so the header is laid out with the final texts from the
    // start.
    await(restoreAppLanguage(QString::fromLatin1(GetParam().tag)));
    openWindow(QStringLiteral("/aria2"));
    window->resize(AppMain::minimumWidth, AppMain::minimumHeight);
    waitIdle();
    // A layout with a larger minimum would have kept the window wider than asked, and the checks
    // below would then measure the wrong size.
    EXPECT_EQ(window->width(), AppMain::minimumWidth);
    auto* home = qobject_cast<Home*>(router->currentPage());
    ASSERT_NE(home, nullptr);
    QWidget* page = home->pageAt(SideEntry::offlineDownload);
    ASSERT_NE(page, nullptr);
    auto* bar = page->findChild<TopHeaderWidget*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->downloadEntry()->isCompact(), GetParam().compactDownload);
    // Its text as a tooltip while it shows none.
    EXPECT_EQ(bar->downloadEntry()->toolTip().isEmpty(), !GetParam().compactDownload);
    // Gives a widget's place in window coordinates, so that widgets with different parents can be
    // compared.
    const auto inWindow = [this](const QWidget* widget) { return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size()); };
    const QRect modes = inWindow(page->findChild<QWidget*>(QStringLiteral("btMode")));
    // Starts at the right edge of the mode buttons and moves on with each entry, so the loop finds
    // overlaps as well as a wrong order. right() is the last pixel inside: an entry at 100 with
    // width 50 ends at 149, and the next may start at 150.
    int left = modes.right();
    for (const QWidget* entry : bar->entries()) {
        const QRect place = inWindow(entry);
        EXPECT_GT(place.left(), left) << entry->objectName().toStdString();
        EXPECT_LE(place.right(), window->width()) << entry->objectName().toStdString();
        left = place.right();
    }

    // Wide enough: the chip shows its text again.
    window->resize(1920, 1080);
    waitIdle();
    // The compact form has to be undone when room returns, so the same window is widened and not a
    // new one opened.
    EXPECT_FALSE(bar->downloadEntry()->isCompact());
    EXPECT_FALSE(bar->isChipCompact());
    await(restoreAppLanguage(QStringLiteral("en")));
}

// The expected form differs by language because the texts differ in width: English needs the
// compact chip at the smallest size, Chinese does not.
INSTANTIATE_TEST_SUITE_P(Languages, SmallestWindowHeaderTest,
    ::testing::Values(LanguageCase {"en", true}, LanguageCase {"zh_CN", false}),
    [](const ::testing::TestParamInfo<LanguageCase>& param) { return std::string(param.param.tag); });

} // namespace
