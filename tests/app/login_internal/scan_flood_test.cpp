// A flood of discovery answers on loopback: each serial and address is asked once, a scan takes
// a bounded number of answers and asks a bounded number of devices at a time, and the page makes
// a card again only when its device changed.
#include "tests/app/login_internal/lan_scan_test_support.h"

#include "app/pages/login_internal/lan_device_list_view.h"
#include "app/pages/login_internal/lan_device_model.h"
#include "app/pages/login_internal/login_internal_scan_page.h"

#include <QPointer>

#include <condition_variable>
#include <mutex>
#include <string>

namespace {

using namespace lan_scan_test;

// Holds the status answers of the serials it is told to hold until the test opens it.
struct HeldStatus {
    std::mutex mutex;
    std::condition_variable opened;
    std::string heldPrefix;
    // Once set, it stays set: pass() then returns at once for every serial, including those that
    // arrive after the release.
    bool open = false;
    int waiting = 0;
    // The highest value `waiting` has reached. It keeps a short peak that a test polling
    // waitingNow() could miss.
    int mostWaiting = 0;

    // Blocks the calling thread while the gate is closed and the serial has the held prefix. The
    // wait gives up the mutex, so further callers can enter and be counted.
    void pass(const std::string& serial)
    {
        std::unique_lock lock(mutex);
        if (open || !serial.starts_with(heldPrefix)) {
            return;
        }
        ++waiting;
        mostWaiting = std::max(mostWaiting, waiting);
        // The predicate covers spurious wake-ups, which would otherwise let an answer through
        // early.
        opened.wait(lock, [this] { return open; });
        --waiting;
    }
    void release()
    {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        // The notification comes after the inner scope has unlocked the mutex, so the woken
        // threads need not wait for this one to let go.
        opened.notify_all();
    }
    int waitingNow()
    {
        const std::lock_guard lock(mutex);
        return waiting;
    }
};

class ScanFloodTest : public LanScanTest {
protected:
    void TearDown() override
    {
        // The gate is opened first because a test that failed early may leave status handlers
        // waiting in it, and they would stay blocked during the base's teardown.
        held->release();
        LanScanTest::TearDown();
    }

    // The devices answer the probe (an entry per answer: repeats answer again), and their
    // status is served by the fake device, through the held gate.
    void flood(const std::vector<LanDevice>& answers, std::string heldPrefix)
    {
        useDevices(answers);
        // The prefix is written without the mutex, which works because the route that reads it is
        // added only further down.
        held->heldPrefix = std::move(heldPrefix);
        auto store = SettingsStore::open(settingsPath());
        ASSERT_TRUE(store.ok());
        // The scan takes the port for its status queries from the settings, so this has to be
        // written before a test starts scanning.
        ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::devicePortKey, QString::number(device.port())));
        // The handler holds its own shared_ptr to the gate, so the gate outlives the fixture's
        // member if a handler is still using it.
        device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/misc/getSimpleSystemStatus")),
            [gate = held](const DeviceRequest& request) {
                const std::string serial = request.request.queryValue("nas").value_or("");
                gate->pass(serial);
                return DeviceEnvelope::success(Json {{"admin_username", "admin-" + serial}, {"status", 5}});
            },
            RouteOptions {RouteAccess::open});
    }

    int statusQueriesOf(const std::string& serial) const
    {
        int count = 0;
        for (const RecordedRequest& request : device.requests()) {
            count += request.path == FakeDevice::apiPath("/misc/getSimpleSystemStatus")
                             && request.queryValue("nas") == serial
                         ? 1
                         : 0;
        }
        return count;
    }

    std::shared_ptr<HeldStatus> held = std::make_shared<HeldStatus>();
};

// The index is appended to the prefix: serials(3, "LAN-") gives LAN-0, LAN-1 and LAN-2.
std::vector<LanDevice> serials(int count, const std::string& prefix)
{
    std::vector<LanDevice> devices;
    for (int index = 0; index < count; ++index) {
        devices.push_back(LanDevice {.serial = prefix + std::to_string(index), .listed = false});
    }
    return devices;
}

TEST_F(ScanFloodTest, ADeviceThatAnswersTwoHundredTimesIsAskedOnce)
{
    // No serial here starts with "none", so the gate holds nothing and the 200 equal answers run
    // straight through.
    flood(std::vector<LanDevice>(200, LanDevice {.serial = "LAN-SAME", .listed = false}), "none");
    InternalScanSdk scan;
    await(scan.findDevice());
    scanToEnd(scan, 1);
    ASSERT_EQ(scan.devices().size(), 1U);
    EXPECT_EQ(scan.devices().front().adminUsername, QStringLiteral("admin-LAN-SAME"));
    EXPECT_EQ(statusQueriesOf("LAN-SAME"), 1);
}

TEST_F(ScanFloodTest, AFloodOfSerialsIsCutAndAskedAFewAtATime)
{
    // All 100 serials match the held prefix, so each query that starts stays open and the number
    // waiting shows the scan's limit directly.
    flood(serials(100, "LAN-"), "LAN-");
    InternalScanSdk scan;
    await(scan.findDevice());
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->waitingNow() == InternalScanSdk::maxQueriesInFlight; }, kEventWaitMs));
    // No further query starts while these are held.
    EXPECT_FALSE(QTest::qWaitFor([&] { return held->waitingNow() > InternalScanSdk::maxQueriesInFlight; }, 200));
    EXPECT_EQ(scan.queriesInFlight(), InternalScanSdk::maxQueriesInFlight);
    held->release();
    scanToEnd(scan, InternalScanSdk::maxAnswers);
    EXPECT_EQ(scan.devices().size(), static_cast<std::size_t>(InternalScanSdk::maxAnswers));
    // The peak is checked as well, since the limit must also hold after the release, when finished
    // queries make room for new ones.
    EXPECT_EQ(held->mostWaiting, InternalScanSdk::maxQueriesInFlight);
    EXPECT_EQ(scan.queriesInFlight(), 0);
}

TEST_F(ScanFloodTest, TheScanPageMakesOnlyTheCardOfANewDevice)
{
    std::vector<LanDevice> answers = serials(3, "LAN-");
    answers.push_back(LanDevice {.serial = "LATE", .listed = false});
    flood(answers, "LATE");
    auto* page = new LoginInternalScanPage(RouteContext {}, window.get());
    page->setGeometry(window->rect());
    page->show();
    // LATE is held, so the page settles with three cards and one open query before the cards are
    // noted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->scan().devices().size() == 3 && held->waitingNow() == 1; }, kEventWaitMs));
    // A QPointer turns null when its widget is destroyed. A raw pointer could match a new card
    // that happened to get the old address.
    std::vector<QPointer<QWidget>> before;
    for (QWidget* card : page->view()->cards()) {
        before.emplace_back(card);
    }
    ASSERT_EQ(before.size(), 3U);

    held->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->scan().devices().size() == 4; }, kEventWaitMs));
    // Deletions requested with deleteLater() are carried out now, so a replaced card is really
    // gone when the pointers are compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::vector<QWidget*> after = page->view()->cards();
    ASSERT_EQ(after.size(), 4U);
    for (std::size_t index = 0; index < before.size(); ++index) {
        EXPECT_EQ(before[index].data(), after[index]) << index; // the same card, not a new one
    }
    EXPECT_EQ(page->scan().model().lastUpdate().inserted, 1);
    EXPECT_EQ(page->scan().model().lastUpdate().changed, 0);
}

} // namespace
