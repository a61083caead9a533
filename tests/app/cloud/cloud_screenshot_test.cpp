// Writes screenshots of the cloud-drive screens on the fake device in both languages when
// NAS_SHOT_DIR names a folder (run under Xvfb): the drives page and its consent dialog, the
// unbound page and the sign-in dialog, a bound folder as table and grid, a failed read, the
// task panel.
#include "tests/app/app_fixture.h"

#include "app/pages/cloud/baidu_cloud_page.h"
#include "app/pages/cloud/baidu_state.h"
#include "app/pages/cloud/baidu_task_page.h"
#include "app/pages/cloud/cloud_binding_widgets.h"
#include "app/pages/cloud/cloud_page.h"
#include "app/pages/cloud/mobile_cloud_page.h"
#include "app/util/app_language.h"
#include "nas_cloud_drive/cloud_sign_in_hub.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/i18n/strings.g.h"
#include "tests/support/event_drain.h"
#include "tests/support/fake_device/pan_endpoints.h"

#include <QDir>
#include <QLabel>
#include <QListView>
#include <QTableView>
#include <QVBoxLayout>

#include <chrono>

namespace {

using namespace app_test;
using namespace std::chrono_literals;

// Builds a fresh window for each screen and saves what it shows. The order is makeWindow(), then a
// page made with context(), then shoot(), then closeWindow(); `folder` has to be set before the
// first shot.
class CloudScreenshots : public AppFixture {
protected:
    void TearDown() override
    {
        // Also covers a test left early by a failed ASSERT, when the window is still open; it goes
        // before the base fixture takes down what the page works on.
        closeWindow();
        AppFixture::TearDown();
    }

    QWidget* makeWindow()
    {
        window = std::make_unique<QWidget>();
        window->resize(1200, 760);
        host = DialogHost::install(window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        window->show();
        return window.get();
    }
    void place(QWidget* page)
    {
        window->layout()->addWidget(page);
        page->show();
    }
    void closeWindow()
    {
        window.reset();
        // Empties the queue so that nothing of the old window is still pending when the next one
        // is built.
        drainEvents();
    }
    void shoot(const QString& name)
    {
        // The wait is in real time, so that layout and painting catch up before the grab;
        // advancing the device's clock would not do that.
        QTest::qWait(50);
        drainEvents();
        // EXPECT rather than ASSERT: a picture that cannot be saved fails the test, but the
        // remaining screens are still written.
        EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    }
    // Carries the current `host`, so call it after makeWindow(); a context kept from an earlier
    // window would point at that window's dialog host.
    RouteContext context(QMap<QString, QString> query = {}) const
    {
        RouteContext made;
        made.dialogs = host;
        made.query = std::move(query);
        return made;
    }
    BaiduCloudPage* baiduPage(CloudSignInHub& hub, QMap<QString, QString> query = {})
    {
        BaiduCloudPage::Services services;
        services.sdk = CloudSdk::Services {repository, &clock, {}};
        services.hub = &hub;
        // Links count as opened without opening anything, and toasts are dropped. The folder
        // chooser and the confirmation stay at their defaults, because the tasks below are made
        // through NasCloud and not with the import button.
        services.openUrl = [](const QUrl&) { return true; };
        services.toast = [](const QString&) {};
        auto* page = new BaiduCloudPage(context(std::move(query)), std::move(services), window.get());
        place(page);
        return page;
    }
    MobileCloudPage* mobilePage(CloudSignInHub& hub)
    {
        MobileCloudPage::Services services;
        services.sdk = CloudSdk::Services {repository, &clock, {}};
        services.hub = &hub;
        services.openUrl = [](const QUrl&) { return true; };
        services.toast = [](const QString&) {};
        auto* page = new MobileCloudPage(context(), std::move(services), window.get());
        place(page);
        return page;
    }
    // Weaker than CloudPageFixture::settled(), as it does not look at the SDK's own loading flag.
    // A failed read counts as idle too, so the waits that use it add a check of visibility or of
    // the row count.
    static bool idle(CloudBrowsePage* page)
    {
        BaiduState* state = page->shownState();
        return state != nullptr && state->pageCount() > 0 && !state->page(0).loading;
    }

    QString folder;
    std::unique_ptr<QWidget> window;
    DialogHost* host = nullptr;
};

TEST_F(CloudScreenshots, ScreenshotsOfTheCloudDrives)
{
    folder = qEnvironmentVariable("NAS_SHOT_DIR");
    // Skipped rather than failed, so an ordinary test run needs neither the variable nor a folder.
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    signInAsDeviceUser();
    device.storage().clock().takeOver();
    PanEndpoints pan(device);
    CloudSignInHub hub(&clock);
    // As the root view does: the kit's texts (error texts) follow the language too.
    nas_core::TranslationProvider kitTexts(new QWidget);
    // Both languages share one device and one hub, so each round sets the accounts and preferences
    // it depends on and clears the tasks and refusals it made.
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        await(restoreAppLanguage(language));
        drainEvents();
        pan.setAccount("Baidu", PanAccount::unbound);
        // Put back in each round so that openBaidu() asks for consent again in the second
        // language.
        SpUtil::putBool(QStringLiteral("isBaiduCheck"), false);
        SpUtil::putBool(QStringLiteral("isBaiduFirst"), false);

        makeWindow();
        auto* drives = new CloudPage(context(), nullptr, [](const QString&) {}, window.get());
        place(drives);
        shoot(QStringLiteral("cloud_page_%1").arg(language));
        drives->openBaidu();
        shoot(QStringLiteral("cloud_consent_%1").arg(language));
        closeWindow();

        makeWindow();
        BaiduCloudPage* page = baiduPage(hub);
        ASSERT_TRUE(waitUntil([&] { return idle(page) && page->notBound()->isVisible(); }));
        shoot(QStringLiteral("baidu_not_bound_%1").arg(language));
        page->notBound()->loginButton()->click();
        shoot(QStringLiteral("baidu_login_dialog_%1").arg(language));
        host->close(DialogBaiduLoginWidget::tag);
        closeWindow();

        pan.setAccount("Baidu", PanAccount::bound);
        makeWindow();
        page = baiduPage(hub);
        ASSERT_TRUE(waitUntil([&] { return idle(page) && page->table()->isVisible(); }));
        page->shownState()->toggle(page->shownState()->items().at(3));
        shoot(QStringLiteral("baidu_root_table_%1").arg(language));
        page->controller().isTable.set(false);
        shoot(QStringLiteral("baidu_root_grid_%1").arg(language));
        page->controller().isTable.set(true);
        page->openFolder(QStringLiteral("/Films"));
        // Two rows tell Films from the root that was idle a moment before; idle() alone could pass
        // on the old listing.
        ASSERT_TRUE(waitUntil([&] { return idle(page) && page->table()->model()->rowCount() == 2; }));
        shoot(QStringLiteral("baidu_films_%1").arg(language));

        page->shownState()->selectAll(true);
        QList<PathInfoL> entries;
        for (const SdkPanListData& entry : page->shownState()->selectedEntries()) {
            entries.append(entry.pathInfo());
        }
        ASSERT_TRUE(await(NasCloud::createDownloadTask(QStringLiteral("/Imported"), QStringLiteral("Baidu"), entries)).status);
        // An extra id beside the two entries of Films makes three rows on the task page, of which
        // two reach the Finished tab after ten more seconds.
        ASSERT_TRUE(await(NasCloud::createDownloadTask(QStringLiteral("/Imported"), QStringLiteral("Baidu"),
            {PathInfoL {QStringLiteral("b-broken"), 0, {}, {}, 0}})).status);
        // Device time is moved by hand: one second here for a picture of tasks under way, ten more
        // later for the finished ones.
        device.storage().clock().advance(1s);
        page->controller().startTask();
        page->showTasks(true);
        ASSERT_TRUE(waitUntil([&] { return page->taskPage()->model().rowCount() == 3; }));
        page->taskPage()->list()->setCurrentIndex(page->taskPage()->model().index(0));
        shoot(QStringLiteral("baidu_tasks_active_%1").arg(language));
        device.storage().clock().advance(10s);
        page->controller().selectTab(3);
        ASSERT_TRUE(waitUntil([&] { return page->controller().status() == QStringLiteral("Finished") && page->taskPage()->model().rowCount() == 2; }));
        shoot(QStringLiteral("baidu_tasks_finished_%1").arg(language));
        page->showTasks(false);

        // The refusal stays until it is cleared, so it is set after the folders were read and
        // lifted before the round goes on.
        pan.setRefusal("getDirList", "MSG_INTERNAL_ERR");
        page->goTo(QStringLiteral("/"));
        auto* retry = page->findChild<QWidget*>(QStringLiteral("baiduCloudRetry"));
        ASSERT_TRUE(waitUntil([&] { return idle(page) && retry->isVisible(); }));
        shoot(QStringLiteral("baidu_read_failed_%1").arg(language));
        pan.setRefusal("getDirList", std::nullopt);
        // The tasks live on the device and not in the page; left there, they would add to the
        // three rows awaited in the next round.
        await(NasCloud::clearTakes(QStringLiteral("Baidu")));
        closeWindow();

        pan.setAccount("Mobile139", PanAccount::unbound);
        makeWindow();
        MobileCloudPage* mobile = mobilePage(hub);
        ASSERT_TRUE(waitUntil([&] { return idle(mobile) && mobile->notBound()->isVisible(); }));
        shoot(QStringLiteral("mobile_not_bound_%1").arg(language));
        mobile->notBound()->loginButton()->click();
        shoot(QStringLiteral("mobile_login_dialog_%1").arg(language));
        // The mobile sign-in dialog goes by the same tag as the Baidu one.
        host->close(DialogBaiduLoginWidget::tag);
        closeWindow();

        pan.setAccount("Mobile139", PanAccount::bound);
        makeWindow();
        mobile = mobilePage(hub);
        ASSERT_TRUE(waitUntil([&] { return idle(mobile) && mobile->table()->isVisible(); }));
        // The id decides which folder opens, since both are called Shows: m-shows-1 has two
        // entries, and m-shows-2 inside it has one.
        mobile->openFolder(QStringLiteral("m-shows-1"), QStringLiteral("Shows"));
        ASSERT_TRUE(waitUntil([&] { return idle(mobile) && mobile->table()->model()->rowCount() == 2; }));
        mobile->openFolder(QStringLiteral("m-shows-2"), QStringLiteral("Shows"));
        ASSERT_TRUE(waitUntil([&] { return idle(mobile) && mobile->table()->model()->rowCount() == 1; }));
        mobile->shownState()->selectAll(true);
        shoot(QStringLiteral("mobile_shows_in_shows_%1").arg(language));
        mobile->goTo(QStringLiteral("/"));
        ASSERT_TRUE(waitUntil([&] { return idle(mobile) && mobile->table()->model()->rowCount() == 4; }));
        shoot(QStringLiteral("mobile_root_%1").arg(language));
        // One folder is handed over but two rows are awaited below, because it holds two files,
        // one of them in the nested Shows.
        ASSERT_TRUE(await(NasCloud::createDownloadTask(QStringLiteral("/Imported"), QStringLiteral("Mobile139"),
            {PathInfoL {QStringLiteral("m-shows-1"), 1, QStringLiteral("/Shows"), QStringLiteral("Shows"), 0}})).status);
        // With the slots lent the tasks stay queued, which isQueued reports; they are given back
        // below for the next round.
        pan.setSlotsLent(true);
        mobile->controller().startTask();
        mobile->showTasks(true);
        ASSERT_TRUE(waitUntil([&] { return mobile->taskPage()->model().rowCount() == 2 && mobile->controller().isQueued.value(); }));
        shoot(QStringLiteral("mobile_tasks_queued_%1").arg(language));
        pan.setSlotsLent(false);
        await(NasCloud::clearTakes(QStringLiteral("Mobile139")));
        closeWindow();
    }
    // The language outlives this test within the process, so later tests get English back.
    await(restoreAppLanguage(QStringLiteral("en")));
}

} // namespace
