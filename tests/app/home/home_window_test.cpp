// The home window against the fake device: what each side entry does, the pages kept, the menu's
// collapse and expansion, the one-time disk warning and the way back to sign-in.
#include "tests/app/home/home_test_support.h"

#include "app/pages/download/download.h"
#include "app/pages/file/file_page.h"
#include "app/pages/favorite/favorite_page.h"
#include "app/pages/home/home.h"
#include "app/pages/share/share.h"
#include "app/pages/photo/photo.h"
#include "app/pages/widgets/top_header/top_header_widget.h"
#include "app/pages/recent/recent_page.h"
#include "app/pages/trash/trash_page.h"
#include "app/pages/home/home_sdk.h"
#include "app/pages/home/side_item.h"
#include "app/pages/home/side_leading.h"
#include "app/pages/home/side_menu.h"
#include "app/pages/home/side_trailing.h"
#include "app/pages/home/task_activity.h"
#include "app/pages/placeholder/placeholder_page.h"
#include "app/pages/sync/sync.h"
#include "app/util/device_switch_state.h"
#include "nas_task/controller/task_file_opt_sdk.h"
#include "nas_task/controller/task_sdk.h"
#include "nas_task/pages/task_page.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_sdk/repository/device_origin.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVariantAnimation>

namespace {

using namespace home_test;

// The tests sign in first and open the window second, so Home is built with a user record already
// in place. From then on they act through the window, menu or database and read the outcome from
// the router, the page stack, the menu rows and the controllers. A pointer to Home stays good
// while another route lies on top of it.
class HomeWindowTest : public HomeTest {
protected:
    // Looked up anew on each call, so the result follows the router. It is null as soon as the
    // page on top is not a Home, which is why a test that opens another route stores the pointer
    // beforehand.
    Home* home() const { return qobject_cast<Home*>(router->currentPage()); }
    void finishAnimation(SideMenu& menu) const
    {
        // Moving the clock to the full duration ends the animation at once, so no test waits for
        // real time. The drain afterwards lets queued work, such as layout requests, run before
        // the caller checks sizes.
        menu.animation()->setCurrentTime(SideMenu::animationMs);
        drainEvents();
    }
};

// Counts the layouts of a widget (its resizes).
class ResizeCounter : public QObject {
public:
    // Only resizes after this point are counted, so the opening layout of the window stays out of
    // the figure.
    explicit ResizeCounter(QWidget* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            ++count;
        }
        // The base class answers false, so the event still reaches the widget. The counter
        // observes and swallows nothing.
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(HomeWindowTest, EachEntryShowsItsPageAndTheOutsideEntriesLeaveThePageAlone)
{
    signInAsDeviceUser();
    openWindow();
    ASSERT_NE(home(), nullptr);
    EXPECT_EQ(home()->currentIndex(), SideEntry::file);
    // File is shown at the start, so 2 comes last and every tap is a real change of page. 5, 7 and
    // 8 are absent, because an entry that opens outside the view leaves currentIndex() as it was
    // and would fail the checks below.
    for (const int index : {0, 1, 3, 4, 6, 9, 10, 11, 2}) {
        // The same checks run once per index, and the trace tells which index a failure belongs
        // to.
        SCOPED_TRACE(index);
        home()->onItemTap(index);
        EXPECT_EQ(home()->currentIndex(), index);
        // Menu entry and page stack share one numbering. Reordering one without the other would
        // show the wrong page under a correctly selected row.
        EXPECT_EQ(home()->pageView()->currentIndex(), index);
        if (index == SideEntry::task) {
            EXPECT_NE(qobject_cast<TaskPage*>(home()->pageAt(index)), nullptr);
        } else if (index == SideEntry::offlineDownload) {
            EXPECT_NE(qobject_cast<Download*>(home()->pageAt(index)), nullptr);
        } else if (index == SideEntry::sync) {
            EXPECT_NE(qobject_cast<Sync*>(home()->pageAt(index)), nullptr);
        } else if (index == SideEntry::file) {
            EXPECT_NE(qobject_cast<FilePage*>(home()->pageAt(index)), nullptr);
        } else if (index == SideEntry::recent) {
            EXPECT_NE(qobject_cast<RecentPage*>(home()->pageAt(index)), nullptr);
        } else if (index == SideEntry::favorite) {
            EXPECT_NE(qobject_cast<FavoritePage*>(home()->pageAt(index)), nullptr);
        } else if (index == SideEntry::recycle) {
            EXPECT_NE(qobject_cast<TrashPage*>(home()->pageAt(index)), nullptr);
        } else if (index == SideEntry::share) {
            EXPECT_NE(qobject_cast<Share*>(home()->pageAt(index)), nullptr);
        } else if (index == SideEntry::photo) {
            const auto* page = qobject_cast<Photo*>(home()->pageAt(index));
            // ASSERT leaves the test here, so a page of the wrong class is reported and not
            // dereferenced.
            ASSERT_NE(page, nullptr);
            // Its select-mode icon is the common header's last item.
            ASSERT_NE(page->selectModeIcon(), nullptr);
            EXPECT_NE(qobject_cast<TopHeaderWidget*>(page->selectModeIcon()->parentWidget()), nullptr);
        } else {
            const auto* page = qobject_cast<PlaceholderPage*>(home()->pageAt(index));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->pageName(), SideEntry::pageName(index));
        }
        // The selection is held in three places: Home's own index, the controller's observable and
        // the menu row. One tap has to bring all of them to the same entry.
        EXPECT_EQ(home()->homeSdk()->selectedIndex.value(), index);
        EXPECT_TRUE(home()->sideMenu()->item(index)->isSelected());
        // Changing the entry swaps pages inside Home and pushes no route.
        EXPECT_EQ(router->currentName(), QStringLiteral("/home"));
    }
    waitIdle();
}

struct OutsideCase {
    const char* name;
    int index;
    const char* route; // null: the browser
};

// WithParamInterface adds the table row to the existing fixture. TestWithParam would not do, as it
// brings in a second ::testing::Test base.
class HomeOutsideEntries : public HomeWindowTest, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(HomeOutsideEntries, OpenTheirRouteOrTheBrowserAndKeepThePageShown)
{
    signInAsDeviceUser();
    openWindow();
    // Photo is chosen because it is not the opening page. A tap that fell back to file would then
    // show up in the checks.
    home()->onItemTap(SideEntry::photo);
    // Kept in a variable because home() gives null while the tapped entry's route is on top.
    Home* const shown = home();
    QWidget* const photos = shown->pageAt(SideEntry::photo);
    shown->onItemTap(GetParam().index);
    EXPECT_EQ(shown->currentIndex(), SideEntry::photo);
    EXPECT_TRUE(shown->sideMenu()->item(SideEntry::photo)->isSelected());
    EXPECT_FALSE(shown->sideMenu()->item(GetParam().index)->isSelected());
    if (GetParam().route != nullptr) {
        EXPECT_EQ(router->currentName(), QString::fromLatin1(GetParam().route));
        EXPECT_TRUE(openedUrls.empty());
        // Going back has to uncover the same Home object, not a newly built one, so the next line
        // compares pointers.
        ASSERT_TRUE(router->back());
        EXPECT_EQ(home(), shown);
    } else {
        EXPECT_EQ(router->currentName(), QStringLiteral("/home"));
        // Checked with ASSERT because front() on an empty list is undefined.
        ASSERT_EQ(openedUrls.size(), 1U);
        // The address is compared in its encoded form. For serial S and session T it is the device
        // origin followed by /docker/?nas=S&sid=T.
        EXPECT_EQ(openedUrls.front().toString(QUrl::FullyEncoded),
            DeviceOrigin::current() + QStringLiteral("/docker/?nas=") + device.options().serial + QStringLiteral("&sid=")
                + device.options().sessionId);
    }
    EXPECT_EQ(shown->currentIndex(), SideEntry::photo);
    EXPECT_EQ(shown->pageAt(SideEntry::photo), photos);
    waitIdle();
}

// The name column becomes part of the test's name, so it must be unique within the table and hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, HomeOutsideEntries,
    ::testing::Values(OutsideCase {"Movie", SideEntry::poster, "/home/posterPage"},
        OutsideCase {"Cloud", SideEntry::cloud, "/home/cloud"}, OutsideCase {"Docker", SideEntry::docker, nullptr}),
    [](const ::testing::TestParamInfo<OutsideCase>& param) { return std::string(param.param.name); });

TEST_F(HomeWindowTest, PagesAreBuiltWhenFirstShownAndThenKept)
{
    signInAsDeviceUser();
    openWindow();
    // Opening the window builds the page it shows and no other. The count goes from 1 to 2 with
    // photo and stays at 2 on the return to file.
    EXPECT_EQ(home()->builtPageCount(), 1);
    QWidget* const files = home()->pageAt(SideEntry::file);
    EXPECT_EQ(home()->pageAt(SideEntry::photo), nullptr);
    home()->onItemTap(SideEntry::photo);
    EXPECT_EQ(home()->builtPageCount(), 2);
    home()->onItemTap(SideEntry::file);
    // The same pointer means that the page was hidden and shown again, so what it held is still
    // there.
    EXPECT_EQ(home()->pageAt(SideEntry::file), files);
    EXPECT_EQ(home()->builtPageCount(), 2);
    // The outside entries never build a page.
    home()->onItemTap(SideEntry::docker);
    EXPECT_EQ(home()->pageAt(SideEntry::docker), nullptr);
    waitIdle();
}

TEST_F(HomeWindowTest, TheDownloadRoutesOpenOnOfflineDownloads)
{
    signInAsDeviceUser();
    // The window is opened by route, with no tap, so the start entry must reach the menu row and
    // the controller by itself.
    openWindow(QStringLiteral("/aria2"));
    ASSERT_NE(home(), nullptr);
    EXPECT_EQ(home()->currentIndex(), SideEntry::offlineDownload);
    EXPECT_TRUE(home()->sideMenu()->item(SideEntry::offlineDownload)->isSelected());
    EXPECT_EQ(home()->homeSdk()->selectedIndex.value(), SideEntry::offlineDownload);
    waitIdle();
}

TEST_F(HomeWindowTest, TheMenuFollowsTheUserAndTheSwitches)
{
    // A member is not an administrator, and the Docker row is left out for members. item() returns
    // null for an entry without a row, so callers have to check it.
    signInAsDeviceUser(member());
    useStrategy();
    openWindow();
    SideMenu* const menu = home()->sideMenu();
    EXPECT_EQ(menu->item(SideEntry::docker), nullptr);
    EXPECT_NE(menu->item(SideEntry::cloud), nullptr);
    // A switch that changes rebuilds the rows.
    strategy->reset();
    waitIdle();
    // The row is asked for again through the menu. A SideItem pointer taken before the rebuild
    // could refer to a row that is gone.
    EXPECT_NE(menu->item(SideEntry::sync), nullptr);
}

TEST_F(HomeWindowTest, CollapsingAnimatesTheMenuAloneAndLaysThePagesOutOnceAtTheEnd)
{
    signInAsDeviceUser();
    openWindow();
    SideMenu* const menu = home()->sideMenu();
    SideItem* const files = menu->item(SideEntry::file);
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(files->titleLabel()->isVisible());
    EXPECT_TRUE(menu->leading()->showsName());

    // Attached after the window is open, so the count reads 0 when the first toggle starts, 1 when
    // it has ended and 2 after the second.
    const ResizeCounter pageLayouts(home()->pageView());
    menu->toggle();
    // The state flips at once, while the content follows later: isCollapsed() is already true and
    // contentReady() is false until the animation ends.
    EXPECT_TRUE(menu->isCollapsed());
    EXPECT_FALSE(menu->contentReady());
    EXPECT_FALSE(files->titleLabel()->isVisible());
    // Still zero, because the pages keep their size while the menu moves. Laying them out on every
    // frame would be costly with full file lists.
    EXPECT_EQ(pageLayouts.count, 0);
    finishAnimation(*menu);
    EXPECT_TRUE(menu->contentReady());
    EXPECT_EQ(menu->shownWidth(), SideMenu::collapsedWidth);
    EXPECT_EQ(pageLayouts.count, 1);
    // Icons only, titles as tooltips, the percentage and the ring.
    EXPECT_FALSE(files->titleLabel()->isVisible());
    EXPECT_EQ(files->toolTip(), nas_file_manager::t().menu().file());
    EXPECT_FALSE(menu->leading()->showsName());
    EXPECT_TRUE(menu->trailing()->percentLabel()->isVisible());
    EXPECT_FALSE(menu->trailing()->nameLabel()->isVisible());

    menu->toggle();
    EXPECT_FALSE(menu->isCollapsed());
    // The titles wait for the end of the expansion.
    EXPECT_FALSE(files->titleLabel()->isVisible());
    EXPECT_EQ(pageLayouts.count, 1);
    finishAnimation(*menu);
    EXPECT_TRUE(files->titleLabel()->isVisible());
    // The tooltip stands in for a hidden title, so it is emptied once the title can be read.
    EXPECT_TRUE(files->toolTip().isEmpty());
    EXPECT_EQ(menu->shownWidth(), SideMenu::expandedWidth);
    EXPECT_EQ(pageLayouts.count, 2);
    waitIdle();
}

TEST_F(HomeWindowTest, TheTaskRowSpinsWhileTasksRun)
{
    signInAsDeviceUser();
    openWindow();
    SideItem* const tasks = home()->sideMenu()->item(SideEntry::task);
    ASSERT_NE(tasks, nullptr);
    EXPECT_TRUE(tasks->isTaskRow());
    EXPECT_FALSE(tasks->isSpinning());
    // The row follows two independent sources, the transfers and the file operations. Either one
    // is enough to make it spin, so each is tried alone.
    const auto transfers = controllers.find<TaskSdk>();
    const auto fileOperations = controllers.find<TaskFileOptSdk>();
    ASSERT_NE(transfers, nullptr);
    ASSERT_NE(fileOperations, nullptr);
    transfers->running.set(true);
    EXPECT_TRUE(tasks->isSpinning());
    transfers->running.set(false);
    EXPECT_FALSE(tasks->isSpinning());
    // The list counts by having an entry: a default-built one, with nothing filled in, starts the
    // spinning.
    fileOperations->taskList.append(SdkFormattingInfo());
    EXPECT_TRUE(tasks->isSpinning());
    EXPECT_FALSE(home()->sideMenu()->item(SideEntry::file)->isSpinning());
    waitIdle();
}

TEST_F(HomeWindowTest, AFullDiskIsWarnedOfOnceAfterTheFirstFrame)
{
    SdkUserInfo user = administrator();
    // Set before sign-in, so the window already finds the flag when it opens.
    user.bWriteDiskDisable = true;
    signInAsDeviceUser(user);
    openWindow();
    DialogHost* const host = DialogHost::instance();
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(host->isOpen(DialogUtil::normalDialogTag));
    // The text is searched among all labels of the dialog, so the check does not depend on the
    // dialog's layout.
    const auto labels = host->content(DialogUtil::normalDialogTag)->findChildren<QLabel*>();
    const bool warns = std::any_of(labels.begin(), labels.end(),
        [](const QLabel* label) { return label->text() == nas_file_manager::t().common().diskIsFullReplaceDisk(); });
    EXPECT_TRUE(warns);
    host->close(DialogUtil::normalDialogTag);
    // Leaving file and returning to it would bring the warning back if it were tied to showing a
    // page.
    home()->onItemTap(SideEntry::photo);
    home()->onItemTap(SideEntry::file);
    // Needed before a negative check: a dialog that is opened through the event queue would
    // otherwise appear only after the test had looked.
    drainEvents();
    EXPECT_FALSE(host->isOpen(DialogUtil::normalDialogTag));
    waitIdle();
}

// The counterpart of the full-disk test. It rules out a dialog that opens for every user.
TEST_F(HomeWindowTest, NoWarningWhileTheDiskTakesWrites)
{
    signInAsDeviceUser();
    openWindow();
    EXPECT_FALSE(DialogHost::instance()->isOpen(DialogUtil::normalDialogTag));
    waitIdle();
}

TEST_F(HomeWindowTest, TheStoredUserGoingLeadsToSignInWithNothingElseOnTheStack)
{
    signInAsDeviceUser();
    openWindow();
    // A second route is pushed so that sign-in has something to clear. Replacing only the top
    // route would leave /home underneath.
    router->push(QStringLiteral("/home/setting"));
    ASSERT_EQ(router->depth(), 2);
    waitIdle();
    // The row is cleared directly in the database. No button or router call is involved, so the
    // app has to notice the change itself.
    const auto cleared = await(database().userDao().logout());
    ASSERT_TRUE(cleared.ok());
    // The change of route comes through events, so the test polls and goes on as soon as the name
    // matches. Ten seconds is only the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([this] { return router->currentName() == QStringLiteral("/login"); }, 10'000));
    drainEvents();
    EXPECT_EQ(router->stackNames(), QStringList {QStringLiteral("/login")});
}

// A change of device empties the stored row for a moment; the window waits for the change to end
// and only then decides, by the row it finds.
TEST_F(HomeWindowTest, ADeviceSwitchHoldsOffTheReturnToSignIn)
{
    signInAsDeviceUser();
    openWindow();
    waitIdle();
    {
        // The switch lasts as long as this object, so the closing brace ends it. The object needs
        // its name, as an unnamed temporary would end the switch on the same line.
        const DeviceSwitchState::Hold switching;
        ASSERT_TRUE(await(database().userDao().logout()).ok());
        // The repository must have seen the empty row first. Otherwise the /home check could pass
        // merely because the news had not arrived.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !repository->isLogin(); }, 10'000));
        drainEvents();
        EXPECT_EQ(router->currentName(), QStringLiteral("/home")) << "no sign-in page while switching";
        // The new user is stored while the switch is still held, so the decision at its end finds
        // a row and the window stays.
        login(administrator());
        ASSERT_TRUE(QTest::qWaitFor([this] { return repository->isLogin(); }, 10'000));
    }
    drainEvents();
    EXPECT_EQ(router->currentName(), QStringLiteral("/home"));

    {
        // The second round stores no new user. The row is still empty when the switch ends, and
        // the postponed return to sign-in takes place.
        const DeviceSwitchState::Hold switching;
        ASSERT_TRUE(await(database().userDao().logout()).ok());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !repository->isLogin(); }, 10'000));
        drainEvents();
        EXPECT_EQ(router->currentName(), QStringLiteral("/home"));
    }
    EXPECT_TRUE(QTest::qWaitFor([this] { return router->currentName() == QStringLiteral("/login"); }, 10'000))
        << "a switch that ends signed out goes to sign-in";
    drainEvents();
    EXPECT_EQ(router->stackNames(), QStringList {QStringLiteral("/login")});
}

TEST_F(HomeWindowTest, RegisteringTheWindowStartsTheAppCentreAndTheDeviceStatus)
{
    // The model is set before sign-in, so the device already reports it when the window asks.
    setDeviceModel("Dravik 1");
    signInAsDeviceUser();
    openWindow();
    waitIdle();
    const auto deviceSdk = controllers.find<DeviceSdk>();
    ASSERT_NE(deviceSdk, nullptr);
    EXPECT_TRUE(deviceSdk->isSupportDocker());
    EXPECT_TRUE(AppCenterUtil::instance().isProgressSubscribed());
    // Exactly one request: zero would mean that the list was not fetched, two that the start-up
    // ran twice.
    EXPECT_EQ(requestsTo("/orvanas/user/getUserList"), 1U);
}

} // namespace
