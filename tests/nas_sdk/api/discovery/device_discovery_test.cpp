// Discovery over a loopback responder: the probe, the answers it accepts and drops, start-up
// failures and stopping. The probe address is 127.0.0.1 in every test, never the group.
#include "tests/nas_sdk/api/discovery/loopback_responder.h"
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/discovery/device_discovery.h"
#include "nas_sdk/api/discovery/device_discovery_settings.h"

#include <QCoreApplication>
#include <QHash>
#include <QTest>
#include <QUdpSocket>

#include <memory>

namespace {

using namespace network_test;
using namespace discovery_test;

// Upper bound of a wait for something that happens on the event loop; no test relies on it
// for its result.
constexpr int kEventWaitMs = 5000;

// Runs DeviceDiscovery against a UDP responder on the loopback address. The fixture writes the
// responder's port into the settings, start() creates the discovery, and the probe, the answers
// and the callback then all run on the test's event loop while a test waits. Reported devices
// collect in found, with their senders in step in senders. Answers must be given to the responder
// and settings written before start(), since the probe goes out during start-up. Log checks need
// the discovery stopped and the worker ended first.
QCoro::Task<DiscoveryResult> outcomeOf(QFuture<DiscoveryResult> future)
{
    // The future is taken by value and so lives in the coroutine's frame until it finishes. The
    // wrapper turns a QFuture into the task type that await() is given elsewhere.
    DiscoveryResult outcome = co_await future;
    co_return outcome;
}

class DeviceDiscoveryTest : public NetworkTest {
protected:
    // The responder is bound when the fixture is constructed, so its port is already known here
    // and can be written as the discovery port.
    void SetUp() override
    {
        NetworkTest::SetUp();
        ASSERT_TRUE(responder.isBound());
        writeDiscoverySettings(QStringLiteral("127.0.0.1"), QString::number(responder.port()));
    }

    // The callback writes to found and senders, which are declared after discovery and would be
    // destroyed before it. Ending the discovery here keeps a late answer from reaching lists that
    // are gone.
    void TearDown() override
    {
        discovery.reset();
        NetworkTest::TearDown();
    }

    // The store is local, so it is closed again before a discovery opens the settings. A second
    // call replaces the values that SetUp wrote.
    void writeDiscoverySettings(const QString& group, const QString& port)
    {
        auto store = SettingsStore::open(settingsPath());
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::groupKey, group));
        ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::portKey, port));
    }

    void start()
    {
        discovery =
            std::make_unique<DeviceDiscovery>([this](const SdkDeviceInfo& reported, const QHostAddress& sender) {
                found.append(reported);
                senders.append(sender);
            });
    }

    // Covers start-up only; an ok result does not mean that a device has answered.
    DiscoveryResult awaitReady() { return await(outcomeOf(discovery->ready())); }

    // Returns as soon as at least this many devices are in, so tests compare the exact size
    // afterwards to notice surplus reports.
    void waitForFound(qsizetype count)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return found.size() >= count; }, kEventWaitMs));
    }

    // Stops and destroys the discovery and ends the worker, so that its log is written out.
    QString stopAndReadLog()
    {
        // Tests that have already dropped the discovery may call this as well. Stopping comes
        // before the worker ends, so that lines logged on the way are included.
        if (discovery) {
            EXPECT_TRUE(await(discovery->stop()).ok());
            discovery.reset();
        }
        endWorker();
        return loggedText();
    }

    LoopbackResponder responder;
    std::unique_ptr<DeviceDiscovery> discovery;
    QList<SdkDeviceInfo> found;
    QList<QHostAddress> senders;
};

TEST_F(DeviceDiscoveryTest, SendsOneProbeAndReportsTheAnswer)
{
    const Json record = deviceRecord("SN-0001", "192.168.1.20");
    responder.answerWith({answerOf(record)});

    start();
    ASSERT_TRUE(awaitReady().ok());
    waitForFound(1);

    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front(), SdkDeviceInfo::fromJson(record));
    ASSERT_EQ(senders.size(), 1);
    EXPECT_TRUE(senders.front().isEqual(QHostAddress(QHostAddress::LocalHost), QHostAddress::ConvertV4MappedToIPv4));
    ASSERT_EQ(responder.probes().size(), 1);
    EXPECT_EQ(responder.probes().front().data(), QByteArrayLiteral(R"({"action":"discover","magic":"magic-code"})"));
    // The probe is compact JSON without spaces or a trailing newline: 42 bytes.
    EXPECT_EQ(responder.probes().front().data().size(), 42);

    const QString log = stopAndReadLog();
    // The serial and the address stand in quotes in the log line, while the sender is written bare
    // as address and port.
    const QString accepted = QStringLiteral("discovery answer from 127.0.0.1:%1: device %2 at %3")
                                 .arg(responder.port())
                                 .arg(QStringLiteral("\"SN-0001\""), QStringLiteral("\"192.168.1.20\""));
    EXPECT_TRUE(log.contains(accepted)) << log.toStdString();
    EXPECT_EQ(responder.probes().size(), 1); // sent exactly once
}

// Discovery itself removes no duplicates. Three answers give three reports, and a caller that
// wants one entry per device keys them by nasSN, where the repeated SN-0001 replaces itself and
// leaves two.
TEST_F(DeviceDiscoveryTest, TwoAnswersOfOneDeviceAreBothReportedAndFoldByTheSerial)
{
    const QByteArray answer = answerOf(deviceRecord("SN-0001", "192.168.1.20"));
    responder.answerWith({answer, answer, answerOf(deviceRecord("SN-0002", "10.0.0.8"))});

    start();
    ASSERT_TRUE(awaitReady().ok());
    waitForFound(3);

    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0], found[1]);
    QHash<QString, SdkDeviceInfo> bySerial;
    for (const SdkDeviceInfo& reported : found) {
        bySerial.insert(reported.nasSN, reported);
    }
    EXPECT_EQ(bySerial.size(), 2);
}

TEST_F(DeviceDiscoveryTest, MalformedAnswersAreLoggedAndDroppedAndListeningGoesOn)
{
    // The serial and the address are usable, so only the numeric runtimeType can cause the drop.
    Json badType = deviceRecord("SN-BAD", "192.168.1.9");
    badType["runtimeType"] = 3;
    // The list in the third answer holds a record that would do on its own, but an answer must be
    // an object. The good answer comes last: once it is reported, the four before it have been
    // handled, and listening has survived them.
    responder.answerWith({
        QByteArrayLiteral("not json at all"),
        QByteArrayLiteral("{\"msg\":{\"nas_sn\":\"\xff\xfe\"}}"), // not UTF-8
        QByteArrayLiteral(R"([{"msg":{"nas_sn":"SN-LIST","addr":"192.168.1.9"}}])"),
        answerOf(badType),
        answerOf(deviceRecord("SN-0003", "192.168.1.30")), // after them all
    });

    start();
    ASSERT_TRUE(awaitReady().ok());
    waitForFound(1);

    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front().nasSN, QStringLiteral("SN-0003"));
    const QString log = stopAndReadLog();
    EXPECT_EQ(log.count(QStringLiteral("discovery answer from 127.0.0.1:%1 dropped: ").arg(responder.port())), 4)
        << log.toStdString();
}

// These answers are well-formed JSON that names no device, so they leave no trace in the log,
// unlike malformed ones. The single line counted at the end is the acceptance of SN-0004.
TEST_F(DeviceDiscoveryTest, AnswersWithoutARecordOrSerialAreDroppedSilently)
{
    responder.answerWith({
        answerOf(Json("SN-TEXT")),                         // msg is a text
        QByteArrayLiteral(R"({"code":0})"),                // no msg
        answerOf(deviceRecord("", "192.168.1.40")),        // empty serial
        answerOf(Json {{"addr", "192.168.1.41"}}),          // no serial
        answerOf(deviceRecord("SN-0004", "192.168.1.42")), // after them all
    });

    start();
    ASSERT_TRUE(awaitReady().ok());
    waitForFound(1);

    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front().nasSN, QStringLiteral("SN-0004"));
    const QString log = stopAndReadLog();
    EXPECT_EQ(log.count(QStringLiteral("discovery answer from")), 1) << log.toStdString();
}

TEST_F(DeviceDiscoveryTest, ADeviceOutsideTheLocalNetworkIsRefused)
{
    responder.answerWith({
        answerOf(deviceRecord("SN-PUBLIC", "8.8.8.8")),
        answerOf(deviceRecord("SN-NAME", "nas.example.com")),
        answerOf(deviceRecord("SN-0005", "169.254.10.5")),
    });

    start();
    ASSERT_TRUE(awaitReady().ok());
    waitForFound(1);

    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front().nasSN, QStringLiteral("SN-0005"));
    const QString log = stopAndReadLog();
    const QString refusal = QStringLiteral("discovery answer from 127.0.0.1:%1 refused: device ").arg(responder.port());
    EXPECT_TRUE(log.contains(refusal + QStringLiteral("\"SN-PUBLIC\" gives the address \"8.8.8.8\"")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(refusal + QStringLiteral("\"SN-NAME\" gives the address \"nas.example.com\"")));
}

TEST_F(DeviceDiscoveryTest, AProbeThatNobodyHearsLeavesItListeningUntilStopped)
{
    // Binding to port 0 lets the system pick a free port. The socket closes at the end of the
    // block, which leaves a port number that nobody listens on.
    quint16 closedPort = 0;
    {
        QUdpSocket gone;
        ASSERT_TRUE(gone.bind(QHostAddress::LocalHost, 0));
        closedPort = gone.localPort();
    }
    writeDiscoverySettings(QStringLiteral("127.0.0.1"), QString::number(closedPort));

    start();
    ASSERT_TRUE(awaitReady().ok());
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents(); // the refusal of the port comes back as a socket error
    }

    // An ok stop shows that the refused probe did not end the discovery with an error.
    EXPECT_TRUE(await(discovery->stop()).ok());
    EXPECT_TRUE(found.isEmpty());
}

TEST_F(DeviceDiscoveryTest, StopRightAfterConstructionReportsNothingAfterwards)
{
    responder.answerWith({answerOf(deviceRecord("SN-0006", "192.168.1.60"))});

    start();
    ASSERT_TRUE(await(discovery->stop()).ok());
    // An answer may still come in while stop() is running, so the count at that moment is the
    // baseline and not zero.
    const qsizetype foundAtStop = found.size();

    // The probe was sent during start-up; once it is answered, the answer finds the socket closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return responder.answeredProbes() == 1; }, kEventWaitMs));
    // A few turns of the event loop give a late answer the chance to be reported, which would
    // raise the count.
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(found.size(), foundAtStop);
    EXPECT_TRUE(await(discovery->stop()).ok()); // a second stop is harmless
}

TEST_F(DeviceDiscoveryTest, DestroyedBeforeItsStartUpEndsItsStopFails)
{
    start();
    // Nothing has run the event loop since start(), so start-up is still pending, which is the
    // state this test needs.
    ASSERT_FALSE(discovery->ready().isFinished()); // the settings are read on the event loop
    // The task is kept outside the object, so it can be awaited after the discovery is destroyed.
    // It must then finish with the kind "ended" and not wait for a start-up that will never
    // complete.
    QCoro::Task<DiscoveryResult> stopping = discovery->stop();
    discovery.reset();

    const DiscoveryResult stopped = await(std::move(stopping));
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().kind, DiscoveryError::Kind::ended);
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents(); // the abandoned start-up resumes and ends quietly
    }
    EXPECT_TRUE(found.isEmpty());
}

TEST_F(DeviceDiscoveryTest, UnusableSettingsFailStartUpAndStop)
{
    // Replaces the group from SetUp with a host name but keeps the responder's port, so a probe
    // sent in spite of the error could still show up there.
    writeDiscoverySettings(QStringLiteral("discovery.example.com"), QString::number(responder.port()));

    start();
    const DiscoveryResult ready = awaitReady();
    ASSERT_FALSE(ready.ok());
    EXPECT_EQ(ready.error().kind, DiscoveryError::Kind::settings);
    const DiscoveryResult stopped = await(discovery->stop());
    ASSERT_FALSE(stopped.ok());
    // stop() hands back the start-up error itself, so a caller who only looks at stop() still
    // learns the cause.
    EXPECT_EQ(stopped.error(), ready.error());
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(responder.probes().isEmpty());
}

} // namespace
