// The fake device answers discovery probes on loopback, so a scan finds it end to end.
#include "tests/support/fake_device/discovery_responder.h"
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/discovery/device_discovery.h"
#include "nas_sdk/api/discovery/device_discovery_settings.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <memory>

namespace {

using namespace network_test;

// Upper bound of a wait for something that happens on the event loop; no result depends on it.
constexpr int kEventWaitMs = 5000;

// Turns the future into a task that await can run. The future is taken by value so that it lives
// in the coroutine's frame across the suspension; a reference could dangle.
QCoro::Task<DiscoveryResult> outcomeOf(QFuture<DiscoveryResult> future)
{
    DiscoveryResult outcome = co_await future;
    co_return outcome;
}

// Points the discovery settings at loopback and at the responder's port, so that a real
// DeviceDiscovery sends its probe to the fake and hands the parsed answer to the test's callback.
class FakeDiscoveryTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        ASSERT_TRUE(responder.isBound());
        auto store = SettingsStore::open(settingsPath());
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::groupKey, QStringLiteral("127.0.0.1")));
        // The port is known only once the responder is bound, and it has to be stored before a
        // test creates the discovery.
        ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::portKey, QString::number(responder.port())));
    }

    void TearDown() override
    {
        // Members are destroyed in reverse order, so without this the discovery would outlive the
        // two lists its callback writes to.
        discovery.reset();
        NetworkTest::TearDown();
    }

    DiscoveryResponder responder {DiscoveryResponder::Record {QStringLiteral("FAKE-LAN-01"), QStringLiteral("Dravik 1 PRO"), 0}};
    std::unique_ptr<DeviceDiscovery> discovery;
    QList<SdkDeviceInfo> found;
    QList<QHostAddress> senders;
};

TEST_F(FakeDiscoveryTest, AnswersTheProbeWithItsOwnRecordFromLoopback)
{
    discovery = std::make_unique<DeviceDiscovery>([this](const SdkDeviceInfo& reported, const QHostAddress& sender) {
        found.append(reported);
        senders.append(sender);
    });
    ASSERT_TRUE(await(outcomeOf(discovery->ready())).ok());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !found.isEmpty(); }, kEventWaitMs));

    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front().nasSN, QStringLiteral("FAKE-LAN-01"));
    EXPECT_EQ(found.front().nasModel, QStringLiteral("Dravik 1 PRO"));
    EXPECT_EQ(found.front().addr, QStringLiteral("127.0.0.1"));
    ASSERT_EQ(senders.size(), 1);
    EXPECT_TRUE(senders.front().isEqual(QHostAddress(found.front().addr), QHostAddress::ConvertV4MappedToIPv4));
    EXPECT_EQ(responder.answered(), 1);
    EXPECT_TRUE(await(discovery->stop()).ok());
}

TEST(DiscoveryResponderTest, IgnoresDatagramsThatAreNoProbe)
{
    DiscoveryResponder responder {DiscoveryResponder::Record {}};
    ASSERT_TRUE(responder.isBound());
    QUdpSocket sender;
    // Port 0 lets the system pick a free port, which gives the responder an address to answer to.
    ASSERT_TRUE(sender.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // Sent before the real probe, so the probe's answer serves as the signal to check and no fixed
    // wait for silence is needed. Two datagrams go out and a count of 1 shows that this one was
    // ignored.
    sender.writeDatagram(QByteArrayLiteral("hello"), QHostAddress(QHostAddress::LocalHost), responder.port());
    sender.writeDatagram(DeviceDiscovery::discoverMessage, QHostAddress(QHostAddress::LocalHost), responder.port());
    EXPECT_TRUE(QTest::qWaitFor([&] { return sender.hasPendingDatagrams(); }, kEventWaitMs));
    EXPECT_EQ(responder.answered(), 1);
    EXPECT_EQ(sender.receiveDatagram().data(), responder.answer());
}

} // namespace
