// A local scan end to end: the fake device answers the probe on loopback, the cloud's
// same-network list confirms it, and every way a scan can fail still ends it.
#include "app/pages/login_internal/internal_scan_sdk.h"
#include "tests/support/fake_device/device_answer.h"
#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/discovery_responder.h"
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/discovery/device_discovery_settings.h"

#include <QTest>

#include <condition_variable>
#include <mutex>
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
        // The devices found on loopback are served by the fake device.
        ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::devicePortKey, QString::number(device.port())));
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

    int localStatusQueries() const
    {
        int count = 0;
        for (const RecordedRequest& request : device.requests()) {
            count += request.path == FakeDevice::apiPath("/misc/getSimpleSystemStatus")
                             && request.queryValue("nas") == kSerial.toStdString()
                         ? 1
                         : 0;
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
    // Asked at the address it answered from, and again for the cloud's list.
    EXPECT_EQ(localStatusQueries(), 2);
}

// The status answers of cloud-listed devices wait at a gate until the test lets them through.
struct StatusGate {
    std::mutex mutex;
    std::condition_variable opened;
    int waiting = 0;
    int released = 0;
    int mostWaiting = 0;

    void pass()
    {
        std::unique_lock lock(mutex);
        ++waiting;
        mostWaiting = std::max(mostWaiting, waiting);
        const int ticket = released + waiting;
        opened.wait(lock, [&] { return released >= ticket; });
        --waiting;
    }
    void release(int count)
    {
        {
            const std::lock_guard lock(mutex);
            released += count;
        }
        opened.notify_all();
    }
    int waitingNow()
    {
        const std::lock_guard lock(mutex);
        return waiting;
    }
};

TEST_F(InternalScanSdkTest, CloudStatusQueriesGoFiveAtATimeOneBatchAfterTheOther)
{
    Json list = Json::array();
    for (int index = 0; index < 12; ++index) {
        list.push_back(cloudRecord("SN-" + std::to_string(index), 1));
    }
    listWith(DeviceEnvelope::success(Json {{"nasL", list}}));
    auto gate = std::make_shared<StatusGate>();
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/misc/getSimpleSystemStatus")),
        [gate](const DeviceRequest& request) {
            if (request.request.queryValue("nas").value_or("").starts_with("SN-")) {
                gate->pass();
            }
            return DeviceEnvelope::success(Json {{"admin_username", "boss"}, {"status", 5}, {"is_stable", true}});
        },
        RouteOptions {RouteAccess::open});

    await(scan.findDevice());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scan.devices().empty(); }, kEventWaitMs));
    clock.advance(InternalScanSdk::listenTime);
    for (const int batch : {5, 5, 2}) {
        SCOPED_TRACE(batch);
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate->waitingNow() == batch; }, kEventWaitMs));
        // No query of the next batch starts while this one is held.
        EXPECT_FALSE(QTest::qWaitFor([&] { return gate->waitingNow() > batch; }, 200));
        EXPECT_FALSE(scan.finished());
        gate->release(batch);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return scan.finished(); }, kEventWaitMs));
    EXPECT_EQ(gate->mostWaiting, 5);
    EXPECT_EQ(scan.cloudList().size(), 12U);
}

TEST_F(InternalScanSdkTest, StatusQueriesThatNeverAnswerEndAtTheirTimeLimits)
{
    listWith(DeviceEnvelope::success(Json {{"nasL", Json::array({cloudRecord("SN-SLOW", 1)})}}));
    device.misbehave(PathPattern::exact(FakeDevice::apiPath("/misc/getSimpleSystemStatus")), Misbehaviour::hangUntilStopped());

    await(scan.findDevice());
    EXPECT_TRUE(QTest::qWaitFor([&] { return localStatusQueries() == 1; }, kEventWaitMs));
    clock.advance(InternalScanSdk::listenTime);
    EXPECT_TRUE(QTest::qWaitFor([&] { return statusQueries() == 2; }, kEventWaitMs));
    EXPECT_FALSE(scan.finished());

    // The cloud's query gives up after its limit: the listed record stays as it came.
    clock.advance(InternalScanSdk::cloudStatusLimit);
    EXPECT_TRUE(QTest::qWaitFor([&] { return scan.finished(); }, kEventWaitMs));
    ASSERT_EQ(scan.cloudList().size(), 1U);
    EXPECT_TRUE(scan.cloudList().front().adminUsername.isEmpty());
    EXPECT_TRUE(scan.devices().empty()); // shown only once its own query has ended

    // The local query gives up 15 s after the answer; the device then shows as it answered,
    // after the merge.
    clock.advance(InternalScanSdk::localStatusLimit - InternalScanSdk::listenTime - InternalScanSdk::cloudStatusLimit);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scan.devices().empty(); }, kEventWaitMs));
    ASSERT_EQ(scan.devices().size(), 1U);
    EXPECT_EQ(scan.devices().front().nasSN, kSerial);
    EXPECT_TRUE(scan.devices().front().adminUsername.isEmpty());
    EXPECT_EQ(scan.devices().front().addr, QStringLiteral("127.0.0.1"));
}

TEST_F(InternalScanSdkTest, AnAnswerNamingAnotherAddressThanItsSourceIsDropped)
{
    DiscoveryResponder liar {DiscoveryResponder::Record {QStringLiteral("SN-LIAR"), QStringLiteral("Dravik 1 PRO"), 0,
        QStringLiteral("192.168.1.77")}};
    ASSERT_TRUE(liar.isBound());
    writeDiscovery(QString::number(liar.port()));
    listWith(DeviceEnvelope::success(Json {{"nasL", Json::array()}}));

    await(scan.findDevice());
    EXPECT_TRUE(QTest::qWaitFor([&] { return liar.answered() == 1; }, kEventWaitMs));
    clock.advance(InternalScanSdk::listenTime);
    EXPECT_TRUE(QTest::qWaitFor([&] { return scan.finished(); }, kEventWaitMs));

    EXPECT_TRUE(scan.devices().empty());
    EXPECT_EQ(statusQueries(), 0); // nothing was asked at the named address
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
    EXPECT_EQ(statusQueries(), 13); // and the local device's own query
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
