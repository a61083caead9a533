// The sharing services and network pages offscreen against the fake device's services, and
// screenshots of them in both languages when NAS_SHOT_DIR names a folder.
#include "tests/app/mine/mine_test_support.h"

#include "tests/support/fake_device/device_state_endpoints.h"
#include "tests/support/fake_device/network_endpoints.h"
#include "tests/support/fake_device/sharing_endpoints.h"

#include "app/pages/setting/network/network_port_card.h"
#include "app/pages/setting/network/network_sdk.h"
#include "app/pages/setting/network/network_setting_page.h"
#include "app/pages/setting/network/switch_network_mode_widget.h"
#include "app/pages/setting/network/wired_network_list_widget.h"
#include "app/pages/setting/share/dlna_folder_rows.h"
#include "app/pages/setting/share/dlna_folders_dialog.h"
#include "app/pages/setting/share/dlna_page.h"
#include "app/pages/setting/share/dlna_view_model.h"
#include "app/pages/setting/share/flag_switch.h"
#include "app/pages/setting/share/samba_route_page.h"
#include "app/pages/setting/share/samba_sdk.h"
#include "app/pages/setting/share/samba_tab_page.h"
#include "app/pages/setting/share/share_tab_page.h"
#include "app/pages/setting/share/time_machine_section.h"
#include "app/util/app_language.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/server/server_manager.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>

namespace {

using namespace mine_test;
using namespace std::chrono_literals;

// Shows the sharing and network pages against stateful endpoints on the fake device. A test signs
// in, changes the endpoints' state directly, opens or reloads a page, and then reads its widgets.
// Signing in goes through signIn, because the endpoints must know the user as well as the app
// does. The sharing pages open through the router, while the network page is built on its own with
// the fixture's clock. The test of the folder rows needs no device and works on a model filled by
// hand.
class SharingPagesTest : public MineTest {
protected:
    void SetUp() override
    {
        MineTest::SetUp();
        // The endpoints below attach to the device, so they are not built when the base SetUp
        // failed.
        if (HasFatalFailure()) {
            return;
        }
        sharing.emplace(device);
        // Has to come before the network endpoints, which are built on this object.
        ports.emplace(device, "Dravik 1 PRO");
        network.emplace(device, *ports);
        ASSERT_TRUE(QDir(device.rootPath()).mkpath(QStringLiteral("Movies")));
    }

    // Dismantles from the outside in: pending work ends while the endpoints still answer, then the
    // window goes, then the controllers its pages use, then the endpoints, and the device in the
    // base last.
    void TearDown() override
    {
        await(restoreAppLanguage(QStringLiteral("en")));
        drainEvents();
        waitIdle();
        window.reset();
        drainEvents();
        controllers.clear();
        // Reset before ports, which it was built on.
        network.reset();
        ports.reset();
        sharing.reset();
        MineTest::TearDown();
    }

    // The user is set in three places: the sharing endpoints, the port endpoints and the app
    // itself. Only U1000 counts as administrator; if one place were left out, the device would
    // judge requests by other rights than the app shows.
    void signIn(const SdkUserInfo& user)
    {
        sharing->state().setSignedIn(user.uname.toStdString(), user.uname == QStringLiteral("U1000"));
        ports->setAdministrator(user.uname == QStringLiteral("U1000"));
        signInAsDeviceUser(user);
    }

    // Starts the SMB service on the device whoever is signed in. It acts as U1000 for the start
    // and then puts the current user back, whose name and role are copied first. It needs a
    // signed-in user and should run before the page opens, so that the page's first load finds the
    // service on.
    void serviceOn()
    {
        const auto [uname, admin] = std::pair {repository->uname().toStdString(), repository->isAdminUser()};
        sharing->state().setSignedIn("U1000", true);
        ASSERT_TRUE(sharing->state().startSamba().ok);
        sharing->state().setSignedIn(uname, admin);
    }

    // Waits until both the SMB and the DLNA tab have loaded, so tests read settled widgets. A
    // timeout is recorded as a failure but the page is still returned; another page type gives
    // null.
    ShareTabPage* openSharing()
    {
        openWindow(QStringLiteral("/home/sharePage"));
        auto* page = qobject_cast<ShareTabPage*>(router->currentPage());
        if (page != nullptr) {
            EXPECT_TRUE(waitUntil([&] { return !page->sambaPage()->isLoading() && page->sambaPage()->sdk()->isIdle(); }));
            EXPECT_TRUE(waitUntil([&] { return page->dlnaPage()->model()->isIdle(); }));
            drainEvents();
        }
        return page;
    }

    // This is the SambaPage of the samba_route namespace, a different class from the tab's page of
    // the same name.
    samba_route::SambaPage* openSambaRoute()
    {
        openWindow(QStringLiteral("/home/sambaPage"));
        auto* page = qobject_cast<samba_route::SambaPage*>(router->currentPage());
        if (page != nullptr) {
            EXPECT_TRUE(waitUntil([&] { return page->sdk()->isIdle(); }));
            drainEvents();
        }
        return page;
    }

    // Builds the page without window or router; the caller owns it. Each call reads the system
    // status anew, so a model changed on the endpoints takes effect with the next page. Without a
    // status argument the page gets no status stream.
    std::unique_ptr<NetworkSettingPage> networkPage(ServerManager* status = nullptr)
    {
        auto deviceSdk = std::make_shared<DeviceSdk>();
        // Awaited before the page exists, because the model flags, such as the dual-port one, are
        // set only once the status has arrived.
        await(deviceSdk->getSystemStatus());
        NetworkSdk::Services services;
        services.users = repository;
        services.deviceSdk = deviceSdk;
        // Time for the network controller comes from the fixture's clock, so a test can advance it
        // instead of waiting.
        services.clock = &clock;
        services.status = status;
        // Keeps the device controller until the fixture itself is destroyed, thus longer than the
        // returned page.
        deviceSdks.push_back(deviceSdk);
        auto page = std::make_unique<NetworkSettingPage>(PageContext {}, std::make_shared<NetworkSdk>(services));
        page->resize(1000, 880);
        page->show();
        // Returns only after the first load, so later counts of reads start from a quiet state.
        EXPECT_TRUE(waitUntil([&] { return page->sdk()->isIdle() && !page->sdk()->isLoading.value(); }));
        return page;
    }

    // Optional, so that they can be built after the device is set up and destroyed before the base
    // tears it down.
    std::optional<SharingEndpoints> sharing;
    std::optional<DeviceStateEndpoints> ports;
    std::optional<NetworkEndpoints> network;
    std::vector<std::shared_ptr<DeviceSdk>> deviceSdks;
};

TEST_F(SharingPagesTest, AMemberSeesTheClosedNoticeOnceTheLoadEndedAndTheTabsKeepTheirLabels)
{
    signIn(member());
    ShareTabPage* page = openSharing();
    ASSERT_NE(page, nullptr);
    // Nothing has started the service on the device, so the closed notice is expected.
    EXPECT_TRUE(page->sambaPage()->closedNotice()->isVisible());
    EXPECT_EQ(page->tabBar()->tabText(0), QStringLiteral("SMB"));
    await(restoreAppLanguage(QStringLiteral("zh_CN")));
    drainEvents();
    EXPECT_EQ(page->tabBar()->tabText(0), QStringLiteral("SMB"));
    EXPECT_EQ(page->tabBar()->tabText(1), QStringLiteral("DLNA"));
}

TEST_F(SharingPagesTest, TheSmbTabOfAMemberWithoutAccount)
{
    signIn(member());
    // Before the page opens, so that its first load already finds the service running.
    serviceOn();
    ShareTabPage* page = openSharing();
    ASSERT_NE(page, nullptr);
    samba_tab::SambaPage* samba = page->sambaPage();
    EXPECT_FALSE(samba->closedNotice()->isVisible());
    EXPECT_EQ(samba->passwordButton()->text(), QStringLiteral("Set Password"));
    // Without an SMB account there is no user name to copy, but the address is still shown, ending
    // in the user's own name.
    EXPECT_FALSE(samba->findChild<QPushButton*>(QStringLiteral("sambaCopyUser"))->isVisible());
    EXPECT_TRUE(samba->findChild<QPushButton*>(QStringLiteral("sambaCopyMac"))->isVisible());
    EXPECT_EQ(samba->findChild<QLabel*>(QStringLiteral("sambaMacUrl"))->text(), QStringLiteral("smb://127.0.0.1/U1001"));

    // Time Machine without SMB access: a toast, no dialog.
    QSignalSpy toasts(samba, &samba_tab::SambaPage::toastRequested);
    samba->timeMachine()->askSwitch(true);
    ASSERT_EQ(toasts.count(), 1);
    EXPECT_EQ(toasts.front().front().toString(), QStringLiteral("Please Open Samba"));
    EXPECT_EQ(DialogHost::instance()->openCount(), 0);
}

TEST_F(SharingPagesTest, CopyingAnUnknownAddressDoesNothing)
{
    signIn(member());
    ShareTabPage* page = openSharing();
    ASSERT_NE(page, nullptr);
    QSignalSpy toasts(page->sambaPage(), &samba_tab::SambaPage::toastRequested);
    // "--" and an empty text are refused without a toast. The real command below then gives
    // exactly one, which also proves that the spy is listening.
    page->sambaPage()->copy(QStringLiteral("--"));
    page->sambaPage()->copy(QString());
    EXPECT_EQ(toasts.count(), 0);
    page->sambaPage()->copy(QStringLiteral("net use * /delete /y"));
    EXPECT_EQ(toasts.count(), 1);
}

TEST_F(SharingPagesTest, TheRoutePageCopiesTheUserNameInBothLanguages)
{
    signIn(member());
    samba_route::SambaPage* page = openSambaRoute();
    ASSERT_NE(page, nullptr);
    // Cleared so that text left from an earlier copy cannot make the check below pass.
    QGuiApplication::clipboard()->clear();
    auto* link = page->findChild<QPushButton*>(QStringLiteral("copyUserName"));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isVisible());
    EXPECT_EQ(link->text(), QStringLiteral("Copy"));
    link->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("U1001"));
    QLabel* toast = DialogHost::instance()->toasts()->current();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), QStringLiteral("Copy successfully U1001"));

    await(restoreAppLanguage(QStringLiteral("zh_CN")));
    drainEvents();
    for (const QString& name : {QStringLiteral("copyUserName"), QStringLiteral("copyWindows"), QStringLiteral("copyMac"), QStringLiteral("copyCommand")}) {
        const auto* copy = page->findChild<QPushButton*>(name);
        ASSERT_NE(copy, nullptr) << name.toStdString();
        EXPECT_EQ(copy->text(), nas_file_manager::t().common().copy()) << name.toStdString();
        // The comparison above would also hold if both texts had stayed English; this one proves
        // that the switch took place.
        EXPECT_NE(copy->text(), QStringLiteral("Copy")) << name.toStdString();
    }
}

TEST_F(SharingPagesTest, TheDlnaSummaryAndTheFoldersDialogFollowTheService)
{
    signIn(member());
    // A member's entry for "/" is shown under the user's name and "/Music" under the folder's
    // name, which gives "U1001, Music Count2" for these two.
    sharing->state().setDlnaEntries({{"U1001", {"/"}, false}, {"U1002", {"/Music"}, false}});
    ShareTabPage* page = openSharing();
    ASSERT_NE(page, nullptr);
    page->selectTab(1);
    DlnaPage* dlna = page->dlnaPage();
    // Off: the folders dialog does not open.
    dlna->openFolders();
    EXPECT_EQ(DialogHost::instance()->openCount(), 0);
    sharing->state().setDlnaRunning(true);
    // The line above changes only the device. The page learns of it through this read, and the
    // same openFolders call then opens the dialog.
    await(dlna->model()->getDlnaService());
    drainEvents();
    EXPECT_TRUE(dlna->serviceSwitch()->isOn());
    EXPECT_TRUE(dlna->summary()->text().startsWith(QStringLiteral("U1001, Music Count2")));
    dlna->openFolders();
    drainEvents();
    EXPECT_EQ(DialogHost::instance()->openCount(), 1);
}

TEST(DlnaFoldersDialogRows, ARemoveClickTakesOneOwnRowAndRefusesAnotherUsers)
{
    DlnaViewModel model;
    // Four items make three rows, since /Movies of U1001 is listed twice: row 0 is Movies, row 1
    // is Music of U1002 and row 2 is Photos.
    model.dlnaItems = QList<DlnaItem> {{QStringLiteral("U1001"), QStringLiteral("/Movies")}, {QStringLiteral("U1002"), QStringLiteral("/Music")},
        {QStringLiteral("U1001"), QStringLiteral("/Movies")}, {QStringLiteral("U1001"), QStringLiteral("/Photos")}};
    DlnaFoldersDialog dialog(&model, QStringLiteral("U1001"));
    dialog.resize(560, 520);
    dialog.show();
    QSignalSpy toasts(&dialog, &DlnaFoldersDialog::toastRequested);
    EXPECT_EQ(dialog.rowCount(), 3) << "a folder listed twice shows once";
    auto* list = dialog.findChild<QListView*>(QStringLiteral("dlnaFolderRows"));
    ASSERT_NE(list, nullptr);
    // The remove icon is an area of the row given by the delegate, not a widget of its own, so the
    // click goes to the list's viewport at the centre of that area.
    const auto clickRemove = [list](int row) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, DlnaFolderRowDelegate::removeRect(rect).center());
    };
    // Row 1 belongs to U1002 while the dialog was made for U1001, so the row stays and a toast
    // appears.
    clickRemove(1);
    EXPECT_EQ(dialog.rowCount(), 3);
    ASSERT_EQ(toasts.count(), 1);
    // A click beside the icon removes nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_EQ(dialog.rowCount(), 3);
    // Row 2 is the user's own Photos folder, so it goes without a further toast. Music keeps row
    // 1, shown as the owner followed by the path.
    clickRemove(2);
    EXPECT_EQ(dialog.rowCount(), 2);
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("U1002/Music"));
    EXPECT_EQ(toasts.count(), 1);
}

TEST_F(SharingPagesTest, TheNetworkPageShowsTheModelsPortsAndUpdatesOnlyChangedLabels)
{
    signIn(administrator());
    auto page = networkPage();
    WiredNetworkListWidget* wired = page->wiredList();
    // The endpoints start with the model "Dravik 1 PRO", which has two ports.
    ASSERT_EQ(wired->cards().size(), 2);
    EXPECT_TRUE(page->modeSelector()->isVisible());
    EXPECT_FALSE(page->helpIcon()->isVisible());
    NetworkPortCard* first = wired->cards().front();
    await(page->sdk()->load());
    drainEvents();
    // The same pointer means that the reload updated the existing card instead of building a new
    // one.
    ASSERT_EQ(wired->cards().front(), first);
    // Together the two bounds say that the second load changed one or two labels: it did write,
    // but it did not rewrite more than that.
    EXPECT_LE(first->lastChanges(), 2);
    EXPECT_GE(first->lastChanges(), 1);

    ports->state().setBonded(true);
    await(page->sdk()->load());
    drainEvents();
    // Bonding merges the two ports into one card, and the help icon, hidden before, now appears.
    ASSERT_EQ(wired->cards().size(), 1);
    EXPECT_EQ(wired->cards().front()->findChild<QLabel*>(QStringLiteral("portTitle"))->text(), QStringLiteral("Bond6"));
    EXPECT_TRUE(page->helpIcon()->isVisible());
    // An index of -1 gives a title without a number, with both trailing spaces kept.
    EXPECT_EQ(NetworkPortCard::titleOf(NetworkPort {.index = -1}), QStringLiteral("Network port  "));
}

// The server manager's status messages, pushed by hand.
class StatusStream final : public ServerManager {
public:
    // Hands the base class a message for a reachable device, as if a check of the connection had
    // just succeeded.
    void reachable() { takeStatus(CheckServerResultMessage {std::nullopt, ServerConnectivity::wan, ServerDisconnectType::none}); }
    // This and the overrides below finish at once and give nothing, so the messages pushed through
    // reachable are all this manager reports.
    QCoro::Task<QUrl> directUri() override { co_return QUrl(); }
    QCoro::Task<> start() override { co_return; }
    QCoro::Task<std::optional<QUrl>> currentAddress() override { co_return std::nullopt; }
    QCoro::Task<> reprobe() override { co_return; }
};

TEST_F(SharingPagesTest, TheNetworkPageHearsTheStatusStreamOnlyWhileShown)
{
    signIn(administrator());
    StatusStream stream;
    auto page = networkPage(&stream);
    NetworkSdk* sdk = page->sdk();
    // Taken after networkPage has waited for the first load, so the single extra read below comes
    // from the pushed message.
    const int shownReads = sdk->readsStarted();
    stream.reachable();
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));
    EXPECT_EQ(sdk->readsStarted(), shownReads + 1) << "a reachable device is read at once";

    page->hide();
    const int hiddenReads = sdk->readsStarted();
    // Both triggers are tried while the page is hidden: a status message and 30 seconds of test
    // time for the polling. Neither may start a read.
    stream.reachable();
    clock.advance(30s);
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));
    EXPECT_EQ(sdk->readsStarted(), hiddenReads);
    EXPECT_FALSE(sdk->isPolling());

    page->show();
    stream.reachable();
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));
    // Showing the page and the message may each start a read, so an increase is checked instead of
    // an exact number.
    EXPECT_GT(sdk->readsStarted(), hiddenReads);
    EXPECT_TRUE(sdk->isPolling());
    // The page's services hold a plain pointer to the local stream, so the page must be destroyed
    // before it.
    page.reset();
}

TEST_F(SharingPagesTest, AMemberOfADualPortModelGetsNoSelector)
{
    signIn(member());
    auto page = networkPage();
    // The member sees both port cards like the administrator; only the choice of the network mode
    // is withheld.
    EXPECT_EQ(page->wiredList()->cards().size(), 2);
    EXPECT_FALSE(page->modeSelector()->isVisible());
}

TEST_F(SharingPagesTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    signIn(administrator());
    // The state for the shots is set up once for both languages; what a pass changes on the ports
    // is put back at its end.
    serviceOn();
    ASSERT_TRUE(sharing->state().addSambaAccount(nlohmann::ordered_json {{"pwd", "demo"}}).ok);
    sharing->state().setDlnaEntries({{"U1000", {"/Movies"}, false}, {"U1002", {"/Music"}, false}});
    sharing->state().setDlnaRunning(true);
    ports->state().setWifi(true);
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        await(restoreAppLanguage(language));
        // The kit's dialogs read their own table, which the language page switches too.
        nas_core::LocaleSettings::setLocaleSync(language == QStringLiteral("en") ? nas_core::AppLocale::en : nas_core::AppLocale::zhCn);
        drainEvents();
        ShareTabPage* page = openSharing();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(window->grab().save(QStringLiteral("%1/share_smb_%2.png").arg(folder, language)));
        page->selectTab(1);
        drainEvents();
        EXPECT_TRUE(window->grab().save(QStringLiteral("%1/share_dlna_%2.png").arg(folder, language)));
        page->dlnaPage()->openFolders();
        drainEvents();
        EXPECT_TRUE(window->grab().save(QStringLiteral("%1/share_dlna_folders_%2.png").arg(folder, language)));
        // The chooser opens on top of the folders dialog, so two dialogs are open from here on.
        page->dlnaPage()->openChooser();
        drainEvents();
        EXPECT_TRUE(window->grab().save(QStringLiteral("%1/share_dlna_chooser_%2.png").arg(folder, language)));
        // Closes the chooser. Events are drained before the second closeTop, so that it meets the
        // folders dialog beneath.
        DialogHost::instance()->closeTop();
        drainEvents();
        DialogHost::instance()->closeTop();
        // Back to the SMB tab, to which the next two dialogs belong.
        page->selectTab(0);
        page->sambaPage()->timeMachine()->openSizeDialog();
        drainEvents();
        EXPECT_TRUE(window->grab().save(QStringLiteral("%1/share_tm_size_%2.png").arg(folder, language)));
        DialogHost::instance()->closeTop();
        drainEvents();
        page->sambaPage()->pressPassword();
        drainEvents();
        EXPECT_TRUE(window->grab().save(QStringLiteral("%1/share_smb_password_%2.png").arg(folder, language)));
        DialogHost::instance()->closeTop();
        drainEvents();
        // Requests of the sharing page end before the window moves on to the other route.
        waitIdle();
        samba_route::SambaPage* route = openSambaRoute();
        ASSERT_NE(route, nullptr);
        EXPECT_TRUE(window->grab().save(QStringLiteral("%1/samba_route_%2.png").arg(folder, language)));
        route->pressPassword();
        drainEvents();
        EXPECT_TRUE(window->grab().save(QStringLiteral("%1/samba_route_password_%2.png").arg(folder, language)));
        DialogHost::instance()->closeTop();
        drainEvents();
        // Takes effect because networkPage reads the status again. The inner scope destroys the
        // single-port page before the model changes back.
        ports->state().setModel("Dravik 1");
        {
            auto single = networkPage();
            drainEvents();
            EXPECT_TRUE(single->grab().save(QStringLiteral("%1/network_single_%2.png").arg(folder, language)));
        }
        ports->state().setModel("Dravik 1 PRO");
        // The first English pass saves network_dual_en.png and then network_bonded_en.png. A new
        // page is built for each state and grabbed directly, since it is not inside the window.
        for (const bool bonded : {false, true}) {
            ports->state().setBonded(bonded);
            auto networkShown = networkPage();
            drainEvents();
            EXPECT_TRUE(networkShown->grab().save(QStringLiteral("%1/network_%2_%3.png").arg(folder, bonded ? "bonded" : "dual", language)));
        }
        // Without this the next language's pass would start with bonded ports, and its single-port
        // shot comes first.
        ports->state().setBonded(false);
        waitIdle();
        // The window goes before the controllers, so the next pass opens the sharing page from a
        // fresh start in its own language.
        window.reset();
        drainEvents();
        controllers.clear();
    }
    // The last pass leaves the kit's own table in Chinese. TearDown restores the app language, so
    // the kit's table is set back here.
    nas_core::LocaleSettings::setLocaleSync(nas_core::AppLocale::en);
}

} // namespace
