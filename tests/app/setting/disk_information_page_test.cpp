// The disk information page over the fake device's disk list and USB listing.
#include "tests/app/app_fixture.h"

#include "app/pages/file/usb_model.h"
#include "app/pages/mine/device/device_sdk.h"
#include "app/pages/setting/disk/disk_information_page.h"
#include "app/pages/setting/disk/disk_information_sdk.h"
#include "nas_core/state/controller_registry.h"

#include <QLabel>
#include <QTextDocumentFragment>
#include <QStackedWidget>
#include <QTabBar>

#include <gtest/gtest.h>

#include <mutex>

namespace {

using namespace app_test;
using Json = nlohmann::ordered_json;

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
            [](const DeviceRequest&) { return DeviceEnvelope::success(Json {{"light", 1}, {"disk_sleep", 30}}); });
        signInAsDeviceUser();
        registry.put(std::make_shared<UsbModel>());
        registry.put(std::make_shared<DeviceSdk>());
    }

    void TearDown() override
    {
        EXPECT_TRUE(waitUntil([this] {
            const auto deviceSdk = registry.find<DeviceSdk>();
            const auto disks = registry.find<DiskInformationSdk>();
            return (deviceSdk == nullptr || deviceSdk->isIdle()) && (disks == nullptr || disks->isIdle());
        }));
        registry.clear();
        AppFixture::TearDown();
    }

    void attachUsb()
    {
        const std::lock_guard lock(mutex_);
        usb_ = Json {{"sdb", Json {{"deviceInfo", Json {{"model", "Stick"}, {"serial", "U1"}, {"capacity", 64'000'000'000}}},
                                {"part", Json::array({Json {{"name", "sdb1"}, {"absolute_path", "/usb/sdb1"}, {"size", 2'000'000'000},
                                             {"fsavail", 500'000'000}, {"fstype", "exfat"}}})}}}};
    }

    std::unique_ptr<DiskInformationPage> openPage()
    {
        const auto sdk = DiskInformationSdk::registerIn(registry);
        await(sdk->reload());
        return std::make_unique<DiskInformationPage>(PageContext {nullptr, nullptr, &registry});
    }

    static QStringList texts(const QWidget& tab, const QString& name)
    {
        QStringList made;
        for (const QLabel* label : tab.findChildren<QLabel*>(name)) {
            made.append(QTextDocumentFragment::fromHtml(label->text()).toPlainText());
        }
        return made;
    }

    ControllerRegistry registry;

private:
    std::mutex mutex_;
    Json usb_ = Json::object();
};

TEST_F(DiskInformationPageTest, WithoutExternalDisksTwoTabsAndEveryInternalCardReadsTheWorstHealth)
{
    const auto page = openPage();
    ASSERT_EQ(page->tabBar()->count(), 2);
    EXPECT_EQ(page->tabBar()->tabText(0), QStringLiteral("All 2"));
    EXPECT_EQ(page->tabBar()->tabText(1), QStringLiteral("Internal 2"));
    QWidget* internal = page->tabPages()->widget(1);
    EXPECT_EQ(texts(*internal, QStringLiteral("diskHealth")),
        (QStringList {QStringLiteral("Health status：Critical"), QStringLiteral("Health status：Critical")}));
    EXPECT_EQ(texts(*internal, QStringLiteral("diskKind")),
        (QStringList {QStringLiteral("Disk type：HDD"), QStringLiteral("Disk type：SSD")}));
    EXPECT_EQ(texts(*internal, QStringLiteral("diskCapacity")), (QStringList {QStringLiteral("4.00 TB"), QStringLiteral("--")}));
    // No status held: the running time is empty.
    EXPECT_EQ(texts(*internal, QStringLiteral("diskUsage")).value(0), QStringLiteral("Usage time："));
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
    EXPECT_EQ(texts(*external, QStringLiteral("diskKind")), QStringList {QStringLiteral("Disk type：USB")});
    EXPECT_EQ(texts(*external, QStringLiteral("diskInterface")), QStringList {QStringLiteral("Interface protocol：-")});
    EXPECT_TRUE(texts(*external, QStringLiteral("diskExpansion")).isEmpty());
    const QStringList cells = texts(*external, QStringLiteral("diskPartition"));
    ASSERT_EQ(cells.size(), 1);
    EXPECT_TRUE(cells.front().contains(QStringLiteral("1.50 GB/2.00 GB"))) << cells.front().toStdString();
}

} // namespace
