// A local scan end to end: the fake device answers the probe on loopback, the cloud's
// same-network list confirms it, and every way a scan can fail still ends it.
#include "app/pages/login_internal/internal_scan_sdk.h"
#include "tests/support/fake_device/device_answer.h"
#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/discovery_responder.h"
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/discovery/device_discovery_settings.h"

#include <QTest>

#include <string>

namespace {

using namespace network_test;
using Json = nlohmann::ordered_json;

// Upper bound of a wait for something that happens on the event loop; no result depends on it.
constexpr int kEventWaitMs = 5000;
const std::string kListPath = "/tools/getSameNetNasList";
const QString kSerial = QStringLiteral("FAKE-LAN-01");

Json cloudRecord(const std::string& serial, int online)
{
    return Json {{"nas_sn", serial}, {"nas_model", "Dravik 1 PRO"}, {"addr", "10.9.9.9"}, {"online", online}};
}

class InternalScanSdkTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        ASSERT_TRUE(responder.isBound());
        writeDiscovery(QString::number(responder.port()));
        device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/misc/getSimpleSystemStatus")),
            [](const DeviceRequest&) {
                return DeviceEnvelope::success(Json {{"admin_username", "boss"}, {"status", 5}, {"is_stable", true}});
            },
            RouteOptions {RouteAccess::open});
    }

    void writeDiscovery(const QString& port)
    {
        auto store = SettingsStore::open(settingsPath());
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::groupKey, QStringLiteral("127.0.0.1")));
        ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::portKey, port));
    }

    void listWith(DeviceAnswer answer)
    {
        cloud->addRoute(HttpMethod::get, PathPattern::exact(kListPath),
            [answer](const DeviceRequest&) { return answer; }, RouteOptions {RouteAccess::open});
    }

    int statusQueries() const
    {
        int count = 0;
        for (const RecordedRequest& request : device.requests()) {
            count += request.path == FakeDevice::apiPath("/misc/getSimpleSystemStatus") ? 1 : 0;
        }
        return count;
    }

    // Starts a scan, waits for the answer of the fake device and lets the listening time pass.
    void scanToEnd()
    {
        await(scan.findDevice());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !scan.devices().empty(); }, kEventWaitMs));
        clock.advance(InternalScanSdk::listenTime);
        EXPECT_TRUE(QTest::qWaitFor([&] { return scan.finished(); }, kEventWaitMs));
    }

    DiscoveryResponder responder {DiscoveryResponder::Record {kSerial, QStringLiteral("Dravik 1 PRO"), 0}};
    InternalScanSdk scan;
};

TEST_F(InternalScanSdkTest, FindsTheFakeDeviceAndTheCloudConfirmsIt)
{
    Json list = Json::array({cloudRecord("SN-ELSEWHERE", 1), cloudRecord(kSerial.toStdString(), 1)});
    listWith(DeviceEnvelope::success(Json {{"nasL", list}}));

    scanToEnd();

    ASSERT_EQ(scan.devices().size(), 1U); // the cloud's other device was not found here
    const SdkDeviceInfo& found = scan.devices().front();
    EXPECT_EQ(found.nasSN, kSerial);
    EXPECT_EQ(found.addr, QStringLiteral("127.0.0.1")); // the address it answered from, not the cloud's
    EXPECT_EQ(found.adminUsername, QStringLiteral("boss"));
    EXPECT_EQ(found.nasStatus, 5);
    EXPECT_TRUE(scan.isConfirmed(kSerial));
    EXPECT_EQ(scan.cloudList().size(), 2U);
}

TEST_F(InternalScanSdkTest, TwelveOnlineDevicesAreAllAskedAndOfflineOnesAreDropped)
{
    Json list = Json::array();
    for (int index = 0; index < 12; ++index) {
        list.push_back(cloudRecord("SN-" + std::to_string(index), 1));
    }
    list.push_back(cloudRecord("SN-OFF", 0));
    listWith(DeviceEnvelope::success(Json {{"nasL", list}}));

    scanToEnd();

    EXPECT_EQ(scan.cloudList().size(), 12U);
    EXPECT_EQ(statusQueries(), 12);
    for (const SdkDeviceInfo& listed : scan.cloudList()) {
        EXPECT_EQ(listed.adminUsername, QStringLiteral("boss")) << listed.nasSN.toStdString();
    }
    EXPECT_FALSE(scan.isConfirmed(kSerial)); // found here, but not listed by the cloud
    ASSERT_EQ(scan.devices().size(), 1U);
}

TEST_F(InternalScanSdkTest, AFailedCloudListStillEndsTheScan)
{
    listWith(DeviceEnvelope::failure(DeviceCodes::internalError));

    scanToEnd();

    EXPECT_TRUE(scan.finished());
    ASSERT_EQ(scan.devices().size(), 1U);
    EXPECT_FALSE(scan.isConfirmed(kSerial));
}

TEST_F(InternalScanSdkTest, ADiscoveryThatCannotStartEndsTheScan)
{
    writeDiscovery(QStringLiteral("not a port"));

    await(scan.findDevice());

    EXPECT_TRUE(scan.finished());
    EXPECT_TRUE(scan.devices().empty());
}

} // namespace
