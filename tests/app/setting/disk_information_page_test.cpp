// The disk information page over the fake device's disk list and USB listing.
#include "tests/app/app_fixture.h"

#include "app/pages/file/usb_model.h"
#include "app/pages/mine/device/device_sdk.h"
#include "app/pages/setting/disk/device_disk_sleep_widget.h"
#include "app/pages/setting/disk/disk_information_page.h"
#include "app/pages/setting/disk/disk_information_sdk.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/widgets/min_size.h"

#include <QPushButton>

#include <QLabel>
#include <QTextDocumentFragment>
#include <QStackedWidget>
#include <QTabBar>

#include <gtest/gtest.h>

#include <mutex>

namespace {

using namespace app_test;
using Json = nlohmann::ordered_json;

// Opens the disk information page over canned routes for disks, USB and unit status, and checks
// the tabs, the card texts and the disk sleep menu. The routes answer from fields that a test sets
// through attachUsb() and setSleep() before it calls openPage(), which loads the disk data and
// then builds the page. Changes chosen in the menu travel as posts to the set route, where they
// are stored or refused, and unitBodies() shows what was sent. The page finds its models through
// the registry, which is emptied once their requests are done.
class DiskInformationPageTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/disk/getDiskList")),
            [](const DeviceRequest&) {
                // Slot 1 is healthy and slot 2 has status 5, so a card that read only its own
                // record would differ from one that reads the worst. Slot 2 has no size, which
                // gives the dashes for capacity.
                return DeviceEnvelope::success(Json {{"validDiskL",
                    Json::array({Json {{"slot", 1}, {"status", 0}, {"rotation", 7200}, {"serial", "S1"}, {"size", 4'000'787'030'016}},
                        Json {{"slot", 2}, {"status", 5}, {"rotation", 0}, {"serial", ""}}})}});
            });
        device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/usb/getUSBInfo")),
            [this](const DeviceRequest&) {
                const std::lock_guard lock(mutex_);
                return DeviceEnvelope::success(Json {{"usbInfo", usb_}});
            });
        device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/misc/getUnitStatus")),
            [this](const DeviceRequest&) {
                const std::lock_guard lock(mutex_);
                // The standby time carries markup on purpose, so that a test can see it escaped in
                // the tooltip.
                return DeviceEnvelope::success(Json {{"light", 1}, {"disk_sleep", sleep_}, {"total_standby_time", "<b>9 h</b>"}});
            });
        device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/misc/setUnitStatus")),
            [this](const DeviceRequest& request) {
                const std::lock_guard lock(mutex_);
                // The refusal comes before the store, so sleep_ keeps its old value.
                if (refuse_) {
                    return DeviceEnvelope::failure("MSG_PERMISSION_ERR");
                }
                // A body without disk_sleep, or one that is not JSON, leaves the held value as it
                // is.
                sleep_ = request.request.jsonBody().value_or(Json::object()).value("disk_sleep", sleep_);
                return DeviceEnvelope::success(Json::object());
            });
        signInAsDeviceUser();
        // Both models must be registered before a page is built; DiskInformationSdk joins them in
        // openPage().
        registry.put(std::make_shared<UsbModel>());
        registry.put(std::make_shared<DeviceSdk>());
    }

    void TearDown() override
    {
        // Requests still under way must finish before the registry lets go of the objects that
        // wait for them. Either lookup may be null, since not every test has to register both.
        EXPECT_TRUE(waitUntil([this] {
            const auto deviceSdk = registry.find<DeviceSdk>();
            const auto disks = registry.find<DiskInformationSdk>();
            return (deviceSdk == nullptr || deviceSdk->isIdle()) && (disks == nullptr || disks->isIdle());
        }));
        registry.clear();
        AppFixture::TearDown();
    }

    // Call this before openPage(), whose load is what brings the listing to the page. The
    // partition has 2,000,000,000 bytes with 500,000,000 free, so its card reads 1.50 GB/2.00 GB.
    void attachUsb()
    {
        const std::lock_guard lock(mutex_);
        usb_ = Json {{"sdb", Json {{"deviceInfo", Json {{"model", "Stick"}, {"serial", "U1"}, {"capacity", 64'000'000'000}}},
                                {"part", Json::array({Json {{"name", "sdb1"}, {"absolute_path", "/usb/sdb1"}, {"size", 2'000'000'000},
                                             {"fsavail", 500'000'000}, {"fstype", "exfat"}, {"mountpoint", "/mnt/usb/sdb1"}}})}}}};
    }

    // The reload is awaited first, so the page is built over records that have arrived and its
    // tabs can be counted at once. Tests of the sleep menu pass the repository, through which the
    // page learns who is the administrator.
    std::unique_ptr<DiskInformationPage> openPage(std::shared_ptr<UserRepository> users = nullptr)
    {
        const auto sdk = DiskInformationSdk::registerIn(registry);
        await(sdk->reload());
        return std::make_unique<DiskInformationPage>(PageContext {nullptr, nullptr, &registry}, std::move(users));
    }

    // Bodies come in the order they were sent. One that is not JSON becomes a null entry, so an
    // odd request still shows up in the comparison.
    std::vector<Json> unitBodies() const
    {
        std::vector<Json> bodies;
        for (const RecordedRequest& request : device.requests()) {
            if (request.path == FakeDevice::apiPath("/misc/setUnitStatus")) {
                bodies.push_back(request.jsonBody().value_or(Json()));
            }
        }
        return bodies;
    }

    // The labels may hold rich text; going through a document fragment drops the tags and leaves
    // the words a reader sees.
    static QStringList texts(const QWidget& tab, const QString& name)
    {
        QStringList made;
        for (const QLabel* label : tab.findChildren<QLabel*>(name)) {
            made.append(QTextDocumentFragment::fromHtml(label->text()).toPlainText());
        }
        return made;
    }

    ControllerRegistry registry;

    // With refuse set, the next posts fail and the device goes on reporting these minutes.
    void setSleep(qint64 minutes, bool refuse = false)
    {
        const std::lock_guard lock(mutex_);
        sleep_ = minutes;
        refuse_ = refuse;
    }

private:
    // Guards the three fields below, which the route handlers and the test body both use.
    std::mutex mutex_;
    Json usb_ = Json::object();
    // 30 is one of the offered choices, the second item of the menu.
    qint64 sleep_ = 30;
    bool refuse_ = false;
};

TEST_F(DiskInformationPageTest, WithoutExternalDisksTwoTabsAndEveryInternalCardReadsTheWorstHealth)
{
    const auto page = openPage();
    ASSERT_EQ(page->tabBar()->count(), 2);
    EXPECT_EQ(page->tabBar()->tabText(0), QStringLiteral("All 2"));
    EXPECT_EQ(page->tabBar()->tabText(1), QStringLiteral("Internal 2"));
    QWidget* internal = page->tabPages()->widget(1);
    // Slot 1 reports status 0, yet its card says Critical too: each internal card shows the worst
    // status of the list, here slot 2's 5.
    EXPECT_EQ(texts(*internal, QStringLiteral("diskHealth")),
        (QStringList {QStringLiteral("Health status: Critical"), QStringLiteral("Health status: Critical")}));
    EXPECT_EQ(texts(*internal, QStringLiteral("diskKind")),
        (QStringList {QStringLiteral("Disk type: HDD"), QStringLiteral("Disk type: SSD")}));
    EXPECT_EQ(texts(*internal, QStringLiteral("diskCapacity")), (QStringList {QStringLiteral("4.00 TB"), QStringLiteral("--")}));
    // No status held: the running time is empty.
    EXPECT_EQ(texts(*internal, QStringLiteral("diskUsage")).value(0), QStringLiteral("Usage time: "));
}

TEST_F(DiskInformationPageTest, AnAttachedUsbDiskGetsItsTabAndItsPartitions)
{
    attachUsb();
    const auto page = openPage();
    ASSERT_EQ(page->tabBar()->count(), 3);
    EXPECT_EQ(page->tabBar()->tabText(0), QStringLiteral("All 3"));
    EXPECT_EQ(page->tabBar()->tabText(2), QStringLiteral("External 1"));
    page->selectTab(2);
    EXPECT_EQ(page->tabPages()->currentIndex(), 2);
    QWidget* external = page->tabPages()->widget(2);
    EXPECT_EQ(texts(*external, QStringLiteral("diskKind")), QStringList {QStringLiteral("Disk type: USB")});
    EXPECT_EQ(texts(*external, QStringLiteral("diskInterface")), QStringList {QStringLiteral("Interface protocol: -")});
    EXPECT_TRUE(texts(*external, QStringLiteral("diskExpansion")).isEmpty());
    const QStringList cells = texts(*external, QStringLiteral("diskPartition"));
    ASSERT_EQ(cells.size(), 1);
    // The one label holds the partition's other facts as well, so only the usage part is looked
    // for.
    EXPECT_TRUE(cells.front().contains(QStringLiteral("1.50 GB/2.00 GB"))) << cells.front().toStdString();
}

TEST_F(DiskInformationPageTest, TheAdministratorsSleepMenuShowsTheHeldValueAndSendsTheChosenOne)
{
    const auto page = openPage(repository);
    DeviceDiskSleepWidget* sleep = page->diskSleep();
    ASSERT_NE(sleep, nullptr);
    // Nothing is known before the unit status arrives.
    EXPECT_EQ(sleep->shownText(), QStringLiteral("--"));
    // The unit status is fetched after the page is built, so its arrival has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return sleep->shownText() == QStringLiteral("30 minutes"); }));
    // The angle brackets are escaped, so the tooltip shows the device's text literally and not as
    // bold.
    EXPECT_EQ(sleep->helpIcon()->toolTip(), QStringLiteral("&lt;b&gt;9 h&lt;/b&gt;"));
    sleep->openMenu();
    ASSERT_EQ(sleep->menuItems().size(), 4);
    QList<bool> chosen;
    for (const QPushButton* item : sleep->menuItems()) {
        chosen.append(item->property("chosen").toBool());
    }
    EXPECT_EQ(chosen, (QList<bool> {false, true, false, false}));
    sleep->chooseItem(3);
    // The menu closes at once, while the shown text changes only after the device's answer, hence
    // the wait below.
    EXPECT_FALSE(sleep->isMenuOpen());
    ASSERT_TRUE(waitUntil([&] { return sleep->shownText() == QStringLiteral("Never sleep"); }));
    sleep->chooseItem(2);
    ASSERT_TRUE(waitUntil([&] { return sleep->shownText() == QStringLiteral("60 minutes"); }));
    // "Never sleep" goes out as 255, the others as their minutes. Each body holds disk_sleep
    // alone, so a choice here cannot change the light.
    EXPECT_EQ(unitBodies(), (std::vector<Json> {Json {{"disk_sleep", 255}}, Json {{"disk_sleep", 60}}}));
}

TEST_F(DiskInformationPageTest, AnUnofferedSleepShowsItsMinutesAndARefusalKeepsIt)
{
    // 45 is not on the menu, so it is shown as plain minutes and no item is marked as chosen.
    setSleep(45, true);
    const auto page = openPage(repository);
    DeviceDiskSleepWidget* sleep = page->diskSleep();
    ASSERT_NE(sleep, nullptr);
    ASSERT_TRUE(waitUntil([&] { return sleep->shownText() == QStringLiteral("45 minutes"); }));
    sleep->openMenu();
    for (const QPushButton* item : sleep->menuItems()) {
        EXPECT_FALSE(item->property("chosen").toBool());
    }
    sleep->chooseItem(0);
    // The text is expected to stay the same, so waiting for it would prove nothing; the idle
    // controller shows that the refusal has come back.
    ASSERT_TRUE(waitUntil([this] { return registry.find<DeviceSdk>()->isIdle(); }));
    EXPECT_EQ(sleep->shownText(), QStringLiteral("45 minutes"));
}

TEST_F(DiskInformationPageTest, OnlyTheAdministratorGetsTheSleepMenu)
{
    SdkUserInfo member = deviceUser();
    member.uname = QStringLiteral("U1001");
    signInAsDeviceUser(member);
    // The repository must have taken in the new user before the page is built, or the page could
    // still see the administrator.
    ASSERT_TRUE(waitUntil([this] { return !repository->isAdminUser(); }));
    const auto page = openPage(repository);
    EXPECT_EQ(page->diskSleep(), nullptr);
    // The caption is absent too, so a member does not see a label with nothing beside it.
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("diskSleepLabel")), nullptr);
}

TEST_F(DiskInformationPageTest, TheExternalTabShowsOnlyWithAPartitionAndTheTabsScrollWhenNarrow)
{
    attachUsb();
    const auto page = openPage();
    ASSERT_NE(page->externalContent(), nullptr);
    EXPECT_FALSE(page->externalContent()->isHidden());
    // Clearing the model's list hides the external content straight away, without another reload.
    registry.find<UsbModel>()->usbPartList.clear();
    EXPECT_TRUE(page->externalContent()->isHidden());
    EXPECT_EQ(page->minSize()->minWidth(), 680);
    EXPECT_EQ(page->minSize()->minHeight(), 1080);
    page->resize(900, 700);
    page->show();
    // At 900 by 700 the tabs scroll and keep their own width; at 1200 by 1100 they stretch again.
    // The mode therefore follows each resize and is not fixed when the page is built.
    EXPECT_TRUE(page->tabBar()->usesScrollButtons());
    EXPECT_FALSE(page->tabBar()->expanding());
    page->resize(1200, 1100);
    EXPECT_TRUE(page->tabBar()->expanding());
}

} // namespace
