// The device manager page offscreen over the fake device's own state.
#include "tests/app/app_fixture.h"

#include "tests/support/fake_device/device_state_endpoints.h"

#include "app/pages/file/usb_model.h"
#include "app/pages/mine/device/device_sdk.h"
#include "app/pages/setting/device/device_control_widget.h"
#include "app/pages/setting/device/device_external_list_widget.h"
#include "app/pages/setting/device/device_information_widget.h"
#include "app/pages/setting/device/device_manager_page.h"
#include "app/pages/setting/device/device_network_widget.h"
#include "app/pages/setting/device/device_storage_details_widget.h"
#include "app/pages/setting/device/fan_mode_widget.h"
#include "app/pages/setting/device/figure_ring.h"
#include "app/pages/setting/device/lighting_widget.h"
#include "app/pages/setting/device/my_painter.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/widgets/min_size.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

using namespace app_test;
using Json = nlohmann::ordered_json;

// The reads a visit to the page sends; the fan speed isn't among them because the fan tab asks for
// it itself.
const std::vector<std::string> visitReads {"/network/getNetworkConfig2", "/misc/getUnitStatus", "/misc/getSystemStatus",
    "/misc/getPerformanceParameters", "/misc/getHardwareInfo"};

// Keeps the session's controllers in `registry`, as they outlive a page, so a test can open the
// page twice over the same DeviceSdk.
class DeviceManagerPageTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        endpoints.emplace(device, "Dravik 1");
        signInAsDeviceUser();
        registry.put(std::make_shared<UsbModel>());
        // As the home window does: the session's controller, with its first status and disks.
        DeviceSdk::registerIn(registry);
        // Registering starts the controller's first reads; they must be over and cleared from the
        // log, or they would count as the page's own.
        ASSERT_TRUE(waitUntil([this] { return settled(); }));
        device.clearRequests();
    }

    void TearDown() override
    {
        // Waits for reads still running before the registry lets the controller go. A missing
        // controller counts as done here, unlike in settled(), so that a failed set-up doesn't
        // wait in vain.
        EXPECT_TRUE(waitUntil([this] {
            const auto sdk = registry.find<DeviceSdk>();
            return sdk == nullptr || sdk->isIdle();
        }));
        registry.clear();
        AppFixture::TearDown();
    }

    // Opens the page with a confirmation that declines, so a click on power off or restart ends
    // without a request. The page points at `registry` and must be gone before it.
    std::unique_ptr<DeviceManagerPage> openPage()
    {
        DeviceManagerPage::Services services;
        services.users = repository;
        services.control.confirm = [](QString, QString) -> QCoro::Task<std::optional<bool>> { co_return false; };
        auto page = std::make_unique<DeviceManagerPage>(PageContext {nullptr, nullptr, &registry}, std::move(services));
        page->resize(1200, 900);
        page->show();
        return page;
    }

    // Covers DeviceSdk alone: the fan tab's controller has its own isIdle().
    bool settled()
    {
        const auto sdk = registry.find<DeviceSdk>();
        return sdk != nullptr && sdk->isIdle();
    }

    std::size_t sent(std::string_view path) const
    {
        std::size_t count = 0;
        for (const RecordedRequest& request : device.requests()) {
            count += request.path == FakeDevice::apiPath(path) ? 1 : 0;
        }
        return count;
    }

    // The information tab is at index 0; null comes back when that tab holds another widget.
    static DeviceInformationWidget* information(const DeviceManagerPage& page)
    {
        return qobject_cast<DeviceInformationWidget*>(page.tabPages()->widget(0));
    }

    std::optional<DeviceStateEndpoints> endpoints;
    ControllerRegistry registry;
};

TEST_F(DeviceManagerPageTest, AVisitSendsItsFiveReadsOnceAndFillsTheCards)
{
    const auto page = openPage();
    ASSERT_TRUE(waitUntil([this] { return settled(); }));
    for (const std::string& path : visitReads) {
        EXPECT_EQ(sent(path), 1U) << path;
    }
    EXPECT_EQ(sent("/misc/getFanSpeed"), 1U); // the fan tab's own read
    DeviceInformationWidget* info = information(*page);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->modelText(), QStringLiteral("Dravik 1"));
    EXPECT_EQ(info->pictureName(), QStringLiteral("morvek/icon_dravik_1"));
    EXPECT_EQ(info->runTimeText(), QStringLiteral("3Day4Hour5Minute"));
    EXPECT_EQ(info->cpuText(), QStringLiteral("Fake ARM Cortex-A55 CPU @ 1800  |  4 cores"));
    EXPECT_EQ(info->memoryText(), QStringLiteral("4 GB LPDDR4 4 GB LPDDR4"));
    ASSERT_EQ(info->rings().size(), 5);
    for (FigureRing* ring : info->rings()) {
        EXPECT_GE(ring->fraction(), 0.0);
        EXPECT_LE(ring->fraction(), 1.0);
        EXPECT_FALSE(ring->centreText().isEmpty());
    }
    ASSERT_EQ(info->network()->chips().size(), 1);
    EXPECT_EQ(info->network()->chips().front()->text(), QStringLiteral("Network port1"));
    // Row 1 is the IPV4 state, row 2 its address and row 5 the config; value() gives an empty pair
    // when a row is missing, so the check fails instead of crashing.
    EXPECT_EQ(info->network()->details().value(1).second, QStringLiteral("Connected"));
    EXPECT_EQ(page->tabBar()->count(), 4);
    EXPECT_EQ(page->tabBar()->tabText(3), QStringLiteral("Lighting effects"));
    // 1000 is the height for no partitions.
    EXPECT_EQ(page->minSize()->minHeight(), 1000);

    // Another tab and back: only the status again.
    page->selectTab(1);
    page->selectTab(0);
    ASSERT_TRUE(waitUntil([this] { return settled(); }));
    // One read from the visit and one from coming back to the tab; the hardware stays at its
    // single read.
    EXPECT_EQ(sent("/misc/getSystemStatus"), 2U);
    EXPECT_EQ(sent("/misc/getHardwareInfo"), 1U);
}

TEST_F(DeviceManagerPageTest, AFailedHardwareOrNetworkReadKeepsItsCard)
{
    {
        // The first visit fills the controller's records, and the inner scope closes that page
        // before the answers turn to failures.
        const auto first = openPage();
        ASSERT_TRUE(waitUntil([this] { return settled(); }));
    }
    for (const char* path : {"/misc/getHardwareInfo", "/network/getNetworkConfig2"}) {
        device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath(path)),
            [](const DeviceRequest&) { return DeviceEnvelope::failure("MSG_INTERNAL_ERR"); });
    }
    const auto again = openPage();
    ASSERT_TRUE(waitUntil([this] { return settled(); }));
    // One read a visit: the second was sent and failed, so the texts below are what the first one
    // left.
    EXPECT_EQ(sent("/misc/getHardwareInfo"), 2U);
    DeviceInformationWidget* info = information(*again);
    EXPECT_EQ(info->cpuText(), QStringLiteral("Fake ARM Cortex-A55 CPU @ 1800  |  4 cores"));
    ASSERT_EQ(info->network()->chips().size(), 1);
    EXPECT_EQ(info->network()->details().value(2).second, QStringLiteral("127.0.0.1"));
}

TEST_F(DeviceManagerPageTest, TheDualPortModelKeepsFourTabsWithoutFanAndLighting)
{
    // The device changes its model first, then the controller reads it, so the page opens with the
    // new model already known.
    endpoints->state().setModel("Dravik 1 PRO");
    await(registry.find<DeviceSdk>()->getSystemStatus());
    device.clearRequests();
    const auto page = openPage();
    ASSERT_TRUE(waitUntil([this] { return settled(); }));
    // The fan and lighting tabs stay in place with empty titles, so the other tabs keep their
    // indexes.
    ASSERT_EQ(page->tabBar()->count(), 4);
    EXPECT_EQ(page->tabBar()->tabText(2), QString());
    EXPECT_EQ(page->tabBar()->tabText(3), QString());
    EXPECT_EQ(page->tabPages()->widget(2)->findChildren<QRadioButton*>().size(), 0);
    EXPECT_EQ(sent("/misc/getFanSpeed"), 0U);
    ASSERT_EQ(information(*page)->network()->chips().size(), 2);
    EXPECT_EQ(information(*page)->network()->chips().at(1)->text(), QStringLiteral("Network port2"));
    // The second port has no link, so its state is Unconnected and its config row is dashes.
    information(*page)->network()->chooseChip(1);
    EXPECT_EQ(information(*page)->network()->details().value(1).second, QStringLiteral("Unconnected"));
    EXPECT_EQ(information(*page)->network()->details().value(5).second, QStringLiteral("--"));
}

TEST_F(DeviceManagerPageTest, AMemberSeesTheNoteAndNothingIsAsked)
{
    SdkUserInfo member = deviceUser();
    // Another uname turns the account into a plain member; the role changes only once the new
    // sign-in has come through, hence the wait.
    member.uname = QStringLiteral("U1001");
    signInAsDeviceUser(member);
    ASSERT_TRUE(waitUntil([this] { return !repository->isAdminUser(); }));
    device.clearRequests();
    const auto page = openPage();
    ASSERT_FALSE(page->isShownToUser());
    const auto* note = page->findChild<QLabel*>(QStringLiteral("deviceManagerAdminOnly"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("This service is admin-only"));
    // Gives a read queued by the page the chance to go out, since nought sent proves little before
    // the events have run.
    QCoreApplication::processEvents();
    for (const std::string& path : visitReads) {
        EXPECT_EQ(sent(path), 0U) << path;
    }
}

TEST_F(DeviceManagerPageTest, TheLightSwitchShowsTheDevicesValueAndTheFanItsMode)
{
    const auto page = openPage();
    ASSERT_TRUE(waitUntil([this] { return settled(); }));
    auto* lighting = qobject_cast<LightingWidget*>(page->tabPages()->widget(3));
    ASSERT_NE(lighting, nullptr);
    EXPECT_TRUE(lighting->lightSwitch()->isChecked());
    lighting->lightSwitch()->click();
    // The held value until the device's own arrives.
    EXPECT_TRUE(lighting->lightSwitch()->isChecked());
    ASSERT_TRUE(waitUntil([&] { return !lighting->lightSwitch()->isChecked(); }));
    EXPECT_EQ(endpoints->state().unitStatus()["light"], 0);

    auto* fan = qobject_cast<FanModeWidget*>(page->tabPages()->widget(2));
    ASSERT_NE(fan, nullptr);
    // Waited for by itself, because settled() doesn't watch the fan's own read.
    ASSERT_TRUE(waitUntil([&] { return fan->radios().at(0)->isChecked(); }));
    // The radio at index 1 sends a speed of 60, the one the silent key stands for in the
    // controller's tests.
    fan->radios().at(1)->click();
    ASSERT_TRUE(waitUntil([&] { return fan->controller().isIdle(); }));
    EXPECT_TRUE(fan->radios().at(1)->isChecked());
    EXPECT_FALSE(fan->radios().at(0)->isChecked());
    EXPECT_EQ(endpoints->state().fanSpeed()["speed"], 60);
}

TEST_F(DeviceManagerPageTest, TheControlButtonsAskFirstAndSendNothingWhenCancelled)
{
    const auto page = openPage();
    ASSERT_TRUE(waitUntil([this] { return settled(); }));
    auto* control = qobject_cast<DeviceControlWidget*>(page->tabPages()->widget(1));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->powerOffButton()->text(), QStringLiteral("Power Off"));
    control->powerOffButton()->click();
    control->restartButton()->click();
    // Lets the declined confirmations run to their end, so a wrongly sent request would show in
    // the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(sent("/misc/nasShutdown") + sent("/misc/nasReboot"), 0U);
}

TEST_F(DeviceManagerPageTest, PartitionsGetTheirCardsAndThePageItsHeight)
{
    const auto usb = registry.find<UsbModel>();
    QList<SdkFileUsbPart> partitions;
    for (int i = 0; i < 3; ++i) {
        // Three kinds in one list: 0 is a USB stick with 500 MB of 2 GB free, 1 has an impossible
        // free figure of -1, and 2 isn't a USB one.
        partitions.append(SdkFileUsbPart(Json {{"label", "Stick" + std::to_string(i)}, {"isUsbFile", i != 2}, {"size", 2'000'000'000},
            {"fsavail", i == 1 ? -1 : 500'000'000}, {"disk_type", "SATA"}, {"slot", 2}}));
    }
    usb->usbPartList.assign(partitions);
    const auto page = openPage();
    ASSERT_TRUE(waitUntil([this] { return settled(); }));
    // Three partitions fall in the step of 1400.
    EXPECT_EQ(page->minSize()->minHeight(), 1400);
    const QList<DeviceExternalCard*> cards = information(*page)->externalList()->cards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards.at(0)->height(), DeviceExternalCard::cardHeight);
    EXPECT_EQ(cards.at(0)->findChild<QLabel*>(QStringLiteral("externalTitle"))->text(), QStringLiteral("Stick0"));
    EXPECT_EQ(cards.at(1)->findChild<FigureRing*>()->centreText(), QStringLiteral("--"));
    // With isUsbFile false the label is passed over for a general title, and the disk type and
    // slot are shown; for a USB partition the kind reads USB, although its data says SATA.
    EXPECT_EQ(cards.at(2)->findChild<QLabel*>(QStringLiteral("externalTitle"))->text(), QStringLiteral("External storage"));
    EXPECT_EQ(cards.at(2)->findChild<QLabel*>(QStringLiteral("externalKind"))->text(),
        QStringLiteral("Disk type  SATA      Location  2"));
    EXPECT_EQ(cards.at(0)->findChild<QLabel*>(QStringLiteral("externalKind"))->text(), QStringLiteral("Disk type  USB"));
}

TEST_F(DeviceManagerPageTest, TheStorageChartPaintsASegmentPerMemberAndTheFreeSpace)
{
    QList<SdkUserMemberInfo> members;
    for (int i = 0; i < 21; ++i) {
        // The use runs from 0 to 20'000 MB, so the first member uses nothing and still has to get
        // a piece and a legend entry.
        members.append(SdkUserMemberInfo(Json {{"user_name", "member" + std::to_string(i)}, {"used_mbytes", 1000 * i}}));
    }
    SdkUserInfo user = deviceUser();
    user.disksizeMbytes = 100'000;
    user.diskfreeMbytes = 50'000;
    signInAsDeviceUser(user);
    ASSERT_TRUE(waitUntil([this] { return repository->userInfo().has_value() && repository->userInfo()->disksizeMbytes == 100'000; }));
    repository->bindableUserList().setValue(members);
    const auto page = openPage();
    ASSERT_TRUE(waitUntil([this] { return settled(); }));
    DeviceStorageDetailsWidget* chart = information(*page)->storage();
    EXPECT_EQ(chart->legend()->entryCount(), 22);
    EXPECT_EQ(chart->headerText(), QStringLiteral("50%"));
    const auto& pieces = chart->bar()->pieces();
    ASSERT_EQ(pieces.size(), 22U);
    // The members' use adds up to 210'000 MB on a disk of 100'000, so the pieces end at the bar's
    // edge only if they are scaled by their own total. The tolerance allows for rounding in the
    // floating-point edges.
    EXPECT_NEAR(pieces.back().rect.right(), chart->bar()->width(), 0.01);
}

} // namespace
