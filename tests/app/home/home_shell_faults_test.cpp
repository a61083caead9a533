// Faults of the home window met as a new user meets them: the placeholders that fill the window
// and their way back, the device going away and coming back, a change of language while the
// window shows, and links that no browser takes.
#include "tests/app/home/home_test_support.h"

#include "app/pages/cloud/cloud_page.h"
#include "app/pages/extent/browser_extension_page.h"
#include "app/pages/home/device_connection.h"
#include "app/pages/home/home.h"
#include "app/pages/home/home_connection_bar.h"
#include "app/pages/home/home_sdk.h"
#include "app/pages/home/side_entry_title.h"
#include "app/pages/home/side_menu_items.h"
#include "app/pages/placeholder/placeholder_page.h"
#include "app/pages/poster/poster_page.h"
#include "app/pages/setting/setting_home_page.h"
#include "app/pages/share/share.h"
#include "app/pages/widgets/top_header/download_application_widget.h"
#include "app/pages/widgets/top_header/top_header_widget.h"
#include "app/util/app_language.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_sdk/server/server_manager.h"

#include <QToolButton>
#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

#include <chrono>
#include <functional>
#include <string>

namespace {

using namespace home_test;
using namespace std::chrono_literals;

// Each test signs in, calls openWindow() and only then uses these helpers: they go through
// `router`, which is null until openWindow() sets it. Work that finishes later is settled with
// drainEvents() or waitIdle() before a result is read, and time moves only when a test advances
// the manual clock.
class HomeShellTest : public HomeTest {
protected:
    // Null while another page lies on top of the home window, because the cast looks at the
    // router's current page only. Tests that leave the window therefore keep the pointer from
    // before.
    Home* home() const { return qobject_cast<Home*>(router->currentPage()); }
    HomeConnectionBar* bar() const { return home() != nullptr ? home()->connectionBar() : nullptr; }
    // Empty when no toast shows, so a test can compare the text without a null check of its own.
    QString toastText() const
    {
        const QLabel* toast = DialogHost::instance()->toasts()->current();
        return toast != nullptr ? toast->text() : QString();
    }
    // Sends a real press and release, for widgets that are not buttons and have no click(). Both
    // events go straight to the widget, and the drain then runs whatever the click queued.
    static void click(QWidget* widget)
    {
        // A failed assertion leaves this helper only, not the test that called it. A child that
        // findChild() did not find is reported here, and the caller runs on to its next check.
        ASSERT_NE(widget, nullptr);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        // On release the left button is the cause but is no longer held, hence NoButton as the
        // state, where the press has LeftButton in both places.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
        drainEvents();
    }
    // The header above the page the home window shows.
    TopHeaderWidget* shownHeader() const
    {
        // Needs the home window as the current page, since home() is used unchecked.
        // currentWidget() is null only for an empty stack, which gives a null header.
        QWidget* slot = home()->pageView()->currentWidget();
        return slot != nullptr ? slot->findChild<TopHeaderWidget*>() : nullptr;
    }
    // The fake device again, on the port it had, once the first one was stopped.
    std::unique_ptr<FakeDevice> restartDevice()
    {
        // Taking over the old port keeps the address the session already uses valid. Only the
        // options and the port carry over: the routes that SetUp added to `device` are not added
        // to this one.
        FakeDeviceOptions options = device.options();
        options.port = device.port();
        auto again = std::make_unique<FakeDevice>(options);
        // A failed start is recorded but the object is still returned. The caller owns it and has
        // to hold it for as long as the device should answer.
        EXPECT_TRUE(again->start());
        return again;
    }
};

// ---- the pages that were placeholders lead back to the home window they came from ------------

// The cloud-drives page is built now; its back arrow is the way back.
TEST_F(HomeShellTest, TheCloudDrivesPageLeadsBackToTheHomeWindowItCameFrom)
{
    signInAsDeviceUser(administrator());
    useStrategy();
    openWindow();
    waitIdle();
    Home* const opener = home();
    ASSERT_NE(opener, nullptr);
    opener->onItemTap(SideEntry::cloud);
    // Read without draining events first, so the tap has to change the route before it returns.
    ASSERT_EQ(router->currentName(), QStringLiteral("/home/cloud"));
    auto* page = qobject_cast<CloudPage*>(router->currentPage());
    ASSERT_NE(page, nullptr);
    auto* back = page->findChild<QWidget*>(QStringLiteral("cloudPageBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->accessibleName().isEmpty());

    // Looked up as a plain QWidget, the arrow is clicked with mouse events; the pages below have a
    // QAbstractButton and use its click().
    click(back);
    drainEvents();
    EXPECT_EQ(router->currentName(), QStringLiteral("/home"));
    // Comparing pointers shows that the way back uncovers the window that was left. A new home
    // window under the same route name would pass the name check and fail here.
    EXPECT_EQ(home(), opener);
    waitIdle();
}

// The media library's page is built now; its back arrow is the way back.
TEST_F(HomeShellTest, TheMediaLibraryPageLeadsBackToTheHomeWindowItCameFrom)
{
    signInAsDeviceUser(administrator());
    useStrategy();
    openWindow();
    waitIdle();
    Home* const opener = home();
    ASSERT_NE(opener, nullptr);
    opener->onItemTap(SideEntry::poster);
    ASSERT_EQ(router->currentName(), QStringLiteral("/home/posterPage"));
    auto* page = qobject_cast<PosterPage*>(router->currentPage());
    ASSERT_NE(page, nullptr);
    auto* back = page->findChild<QAbstractButton*>(QStringLiteral("posterBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->accessibleName().isEmpty());

    back->click();
    drainEvents();
    EXPECT_EQ(router->currentName(), QStringLiteral("/home"));
    EXPECT_EQ(home(), opener);
    waitIdle();
}

// The browser-extension page is built now; its back arrow is the way back.
TEST_F(HomeShellTest, TheBrowserExtensionPageLeadsBackToTheHomeWindowItCameFrom)
{
    signInAsDeviceUser(administrator());
    useStrategy();
    openWindow();
    waitIdle();
    Home* const opener = home();
    ASSERT_NE(opener, nullptr);
    click(shownHeader()->findChild<DownloadApplicationWidget*>());
    // The popup lives in the dialog overlay and not under the header, so it is fetched by its tag;
    // null means that the click opened nothing.
    QWidget* popup = DialogHost::instance()->content(DownloadApplicationWidget::tag);
    ASSERT_NE(popup, nullptr);
    click(popup->findChild<QWidget*>(QStringLiteral("downloadAppExtension")));
    ASSERT_EQ(router->currentName(), QStringLiteral("/home/browserExtension"));
    auto* page = qobject_cast<BrowserExtensionPage*>(router->currentPage());
    ASSERT_NE(page, nullptr);
    auto* back = page->findChild<QAbstractButton*>(QStringLiteral("browserExtensionBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->accessibleName().isEmpty());

    back->click();
    drainEvents();
    EXPECT_EQ(router->currentName(), QStringLiteral("/home"));
    EXPECT_EQ(home(), opener);
    waitIdle();
}

// The settings window is no placeholder: its close icon is the way back.
TEST_F(HomeShellTest, TheHeaderSettingsOpensTheSettingsWindowWhoseCloseLeadsBack)
{
    signInAsDeviceUser(administrator());
    useStrategy();
    openWindow();
    waitIdle();
    Home* const opener = home();
    ASSERT_NE(opener, nullptr);
    click(shownHeader()->settingEntry());
    ASSERT_EQ(router->currentName(), QStringLiteral("/home/setting"));
    auto* settings = qobject_cast<SettingHomePage*>(router->currentPage());
    ASSERT_NE(settings, nullptr);
    settings->closeButton()->click();
    drainEvents();
    EXPECT_EQ(router->currentName(), QStringLiteral("/home"));
    EXPECT_EQ(home(), opener);
    waitIdle();
}

// Covers a page that has to leave when nothing lies beneath it, so that going back cannot simply
// uncover an earlier route.
TEST_F(HomeShellTest, ALibraryScreenThatIsTheOnlyRouteLeadsToTheHomeWindow)
{
    // Opened alone and without its series, the episode list leaves at once: to the home window,
    // not to nothing.
    signInAsDeviceUser(administrator());
    openWindow(QStringLiteral("/home/posterPage/packListPage"));
    // openWindow() drains events, so the first visit may already have moved on. Replacing the
    // whole stack makes the episode list the only route once more.
    router->replaceAll(QStringLiteral("/home/posterPage/packListPage"));
    // The page leaves in its own time, so the stack is polled, for five seconds by default. It has
    // to be exactly one entry: "/home" with the episode list still above or below it does not
    // count.
    EXPECT_TRUE(QTest::qWaitFor([this] { return router->stackNames() == QStringList {QStringLiteral("/home")}; }))
        << router->stackNames().join(QLatin1Char(' ')).toStdString();
    EXPECT_NE(home(), nullptr);
    waitIdle();
}

// A placeholder shown inside the window leaves the side menu in reach, so it has no back button of
// its own.
TEST_F(HomeShellTest, PlaceholdersInsideTheHomeWindowLeaveTheWayOutToTheMenu)
{
    signInAsDeviceUser(administrator());
    openWindow();
    // The share page is built now; every entry still a placeholder has no way back of its own.
    home()->onItemTap(SideEntry::share);
    EXPECT_NE(qobject_cast<Share*>(home()->pageAt(SideEntry::share)), nullptr);
    for (int index = 0; index < SideEntry::count; ++index) {
        // A tap that pushes a route, as those on the cloud and poster entries do, would cover the
        // window and make home() null for the next lines.
        if (SideEntry::opensOutsideView(index)) {
            continue;
        }
        home()->onItemTap(index);
        // Entries whose page is already built fail the cast and pass unchecked, so the loop needs
        // no change when a placeholder is replaced.
        if (const auto* placeholder = qobject_cast<PlaceholderPage*>(home()->pageAt(index))) {
            EXPECT_EQ(placeholder->backButton(), nullptr) << index;
        }
    }
    waitIdle();
}

// ---- the device going away and coming back ---------------------------------------------------

TEST_F(HomeShellTest, ADeviceThatStopsMidSessionShowsTheBarUntilItAnswersAgain)
{
    signInAsDeviceUser(administrator());
    openWindow();
    // Lets the first check end, so that the hidden bar below is a settled result and not just the
    // state before an answer.
    waitIdle();
    ASSERT_NE(bar(), nullptr);
    EXPECT_TRUE(bar()->isHidden());

    device.stop();
    // The stop alone is not noticed here: the next check falls due when the clock has moved one
    // full period, and waitIdle() then waits for its answer.
    clock.advance(DeviceConnection::checkPeriod);
    waitIdle();
    EXPECT_FALSE(bar()->isHidden());
    EXPECT_EQ(bar()->text(), nas_file_manager::t().common().deviceCannotBeConnected());
    EXPECT_EQ(home()->connection()->state.value(), DeviceConnection::State::deviceUnreachable);

    // Still down at the next check: the bar stays.
    clock.advance(DeviceConnection::checkPeriod);
    waitIdle();
    EXPECT_FALSE(bar()->isHidden());

    // Held in a variable up to the end of the test; as a discarded temporary the device would be
    // destroyed before the next check could reach it.
    const std::unique_ptr<FakeDevice> again = restartDevice();
    clock.advance(DeviceConnection::checkPeriod);
    waitIdle();
    EXPECT_TRUE(bar()->isHidden());
    EXPECT_EQ(home()->connection()->state.value(), DeviceConnection::State::reachable);
}

// The clock stands still until the bar has been seen, so it is the check made at the start that
// shows it, not a periodic one.
TEST_F(HomeShellTest, AStartWhileTheDeviceIsDownShowsTheBarAtOnce)
{
    signInAsDeviceUser(administrator());
    device.stop();
    openWindow();
    waitIdle();
    ASSERT_NE(bar(), nullptr);
    EXPECT_FALSE(bar()->isHidden());

    const std::unique_ptr<FakeDevice> again = restartDevice();
    clock.advance(DeviceConnection::checkPeriod);
    waitIdle();
    EXPECT_TRUE(bar()->isHidden());
}

// A status stream to push the server manager's messages by hand.
class StatusStream final : public ServerManager {
public:
    // Only the kind of failure varies; the address is left empty and the connectivity is fixed.
    void push(ServerDisconnectType type)
    {
        takeStatus(CheckServerResultMessage {std::nullopt, ServerConnectivity::wan, type});
    }
    // These overrides finish at once without probing anything, so push() is the one source of
    // status messages in the test.
    QCoro::Task<QUrl> directUri() override { co_return QUrl(); }
    QCoro::Task<> start() override { co_return; }
    QCoro::Task<std::optional<QUrl>> currentAddress() override { co_return std::nullopt; }
    QCoro::Task<> reprobe() override { co_return; }
};

// One row: `streamed` is the first message pushed, `checked` is what every check answers, and
// `expected` is the state once both are in. `name` becomes part of the test's name, so it has to
// be unique and made of letters and digits.
struct StreamCase {
    const char* name;
    ServerDisconnectType streamed;
    DeviceConnection::State checked;
    DeviceConnection::State expected;
};

// Adds the table's parameter to the fixture. These tests open no window and build a
// DeviceConnection of their own.
class DeviceConnectionStream : public HomeShellTest, public ::testing::WithParamInterface<StreamCase> {};

// A failure named by the stream outweighs a check that succeeds, while "none" leaves the verdict
// to the check. With portalToNas and a reachable check the state becomes deviceUnreachable; the
// later "none" turns it to reachable.
TEST_P(DeviceConnectionStream, TheStreamNamesTheFailureAndTheCheckTheRest)
{
    const StreamCase& c = GetParam();
    StatusStream stream;
    int checks = 0;
    // The check captures `checks` and `c` by reference and the connection points at `stream`. All
    // three are declared before the connection, so they outlive it.
    DeviceConnection connection(DeviceConnection::Services {&stream, [&checks, &c]() -> QCoro::Task<DeviceConnection::State> {
        ++checks;
        co_return c.checked;
    }});
    // Attached before the first push, so it counts what that message and its check change
    // together.
    QSignalSpy changes(&connection.state, &Observable::changed);
    stream.push(c.streamed);
    drainEvents();
    EXPECT_EQ(connection.state.value(), c.expected);
    // Every status message brings a check of our own.
    EXPECT_EQ(checks, 1);
    // The state starts as reachable, so the first row gives no signal. In the others a single
    // change is allowed: after localToNas the check's "reachable" must not flip the state back,
    // which would add a second signal.
    EXPECT_EQ(changes.size(), c.expected == DeviceConnection::State::reachable ? 0 : 1);

    // Withdraws the streamed failure, so that the check's answer alone decides: the localToPortal
    // row returns to reachable, the last row stays deviceUnreachable.
    stream.push(ServerDisconnectType::none);
    drainEvents();
    EXPECT_EQ(connection.state.value(), c.checked);
}

// The first four rows hold the check at reachable and vary the stream; the last does the reverse.
// localToNas and portalToNas both end in deviceUnreachable, while localToPortal alone means
// computerOffline.
INSTANTIATE_TEST_SUITE_P(Table, DeviceConnectionStream,
    ::testing::Values(
        StreamCase {"NothingWrong", ServerDisconnectType::none, DeviceConnection::State::reachable,
            DeviceConnection::State::reachable},
        StreamCase {"NoNetworkOnThisComputer", ServerDisconnectType::localToPortal, DeviceConnection::State::reachable,
            DeviceConnection::State::computerOffline},
        StreamCase {"TheDirectAddressFails", ServerDisconnectType::localToNas, DeviceConnection::State::reachable,
            DeviceConnection::State::deviceUnreachable},
        StreamCase {"ThePortalLostTheDevice", ServerDisconnectType::portalToNas, DeviceConnection::State::reachable,
            DeviceConnection::State::deviceUnreachable},
        StreamCase {"TheStreamIsStaleButTheCheckFails", ServerDisconnectType::none,
            DeviceConnection::State::deviceUnreachable, DeviceConnection::State::deviceUnreachable}),
    [](const ::testing::TestParamInfo<StreamCase>& param) { return std::string(param.param.name); });

TEST_F(HomeShellTest, TheBarSaysTheComputerIsOfflineAndChangesLanguage)
{
    signInAsDeviceUser(administrator());
    openWindow();
    waitIdle();
    DeviceConnection* connection = home()->connection();
    // Set by hand, as the fake device still answers. The clock is not advanced, so no periodic
    // check falls due to overwrite it, and the bar has to follow before set() returns.
    connection->state.set(DeviceConnection::State::computerOffline);
    EXPECT_FALSE(bar()->isHidden());
    EXPECT_EQ(bar()->text(), nas_file_manager::t().common().connectionError());
    await(restoreAppLanguage(QStringLiteral("zh_CN")));
    drainEvents();
    // Compared with the literal text: against t() the line would also pass if the language had not
    // changed at all.
    EXPECT_EQ(bar()->text(), QStringLiteral("网络不可用，正在尝试重连"));
    // Puts English back, because the language is read through a global function and does not go
    // away with the window.
    await(restoreAppLanguage(QStringLiteral("en")));
    waitIdle();
}

// ---- a change of language while the window shows ---------------------------------------------

TEST_F(HomeShellTest, ALanguageChangeRetitlesAPageAndItsHeader)
{
    signInAsDeviceUser(administrator());
    // Fixed before the window is built, since the title is compared with an English literal below.
    await(restoreAppLanguage(QStringLiteral("en")));
    openWindow();
    waitIdle();
    home()->onItemTap(SideEntry::photo);
    drainEvents();
    // This pointer is kept through both changes of language, so the page has to retitle the widget
    // it has and not build a new one.
    auto* title = home()->pageView()->currentWidget()->findChild<SideEntryTitle*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Photos"));

    await(restoreAppLanguage(QStringLiteral("zh_CN")));
    drainEvents();
    const QString chinese = nas_file_manager::t().menu().photo();
    // Proves that the switch took place. Without it, `chinese` could still be "Photos" and the
    // next comparison would pass with nothing retitled.
    ASSERT_EQ(chinese, QStringLiteral("照片"));
    EXPECT_EQ(title->text(), chinese);

    await(restoreAppLanguage(QStringLiteral("en")));
    drainEvents();
    EXPECT_EQ(title->text(), QStringLiteral("Photos"));
    waitIdle();
}

// ---- links that no browser takes --------------------------------------------------------------

TEST_F(HomeShellTest, DockerWithoutABrowserSaysSo)
{
    signInAsDeviceUser(administrator());
    openWindow();
    waitIdle();
    // Replaces the recorder that SetUp installed: false stands for a desktop where nothing takes
    // the link. TearDown clears it again.
    SystemOpen::setUrlOpenerForTesting([](const QUrl&) { return false; });
    home()->onItemTap(SideEntry::docker);
    drainEvents();
    EXPECT_EQ(toastText(), nas_file_manager::t().main().linkOpenFailed());
    waitIdle();
}

// The same failure reached through the header's popup, which has to close even though the link
// could not be opened.
TEST_F(HomeShellTest, ThePhoneAppPageWithoutABrowserSaysSo)
{
    signInAsDeviceUser(administrator());
    useStrategy();
    openWindow();
    waitIdle();
    SystemOpen::setUrlOpenerForTesting([](const QUrl&) { return false; });
    click(shownHeader()->findChild<DownloadApplicationWidget*>());
    QWidget* popup = DialogHost::instance()->content(DownloadApplicationWidget::tag);
    ASSERT_NE(popup, nullptr);
    // click() drains events before it returns, so the popup's closing and the toast can both be
    // checked right after it.
    click(popup->findChild<QWidget*>(QStringLiteral("downloadAppPhone")));
    EXPECT_FALSE(DialogHost::instance()->isOpen(DownloadApplicationWidget::tag));
    EXPECT_EQ(toastText(), nas_file_manager::t().main().linkOpenFailed());
    waitIdle();
}

// The counterpart of the two tests above: SetUp's recorder stays in place and reports the link as
// taken.
TEST_F(HomeShellTest, ATakenLinkShowsNoNotice)
{
    signInAsDeviceUser(administrator());
    openWindow();
    waitIdle();
    EXPECT_TRUE(SystemOpen::openLink(QUrl(QStringLiteral("https://example.invalid/help"))));
    drainEvents();
    EXPECT_TRUE(toastText().isEmpty());
    // Shows that the link did reach the opener, once, so the missing toast is not due to nothing
    // having happened.
    ASSERT_EQ(openedUrls.size(), 1U);
    waitIdle();
}

} // namespace
