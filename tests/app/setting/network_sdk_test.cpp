// The network page's controller against the fake device's ports, on the manual clock.
#include "tests/app/app_fixture.h"

#include "tests/support/fake_device/device_state_endpoints.h"
#include "tests/support/fake_device/network_endpoints.h"

#include "app/pages/mine/device/device_sdk.h"
#include "app/pages/setting/network/network_sdk.h"
#include "app/pages/setting/network/speed_converter.h"
#include "nas_sdk/server/server_manager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

using namespace app_test;
using namespace std::chrono_literals;

// Checks how NetworkSdk reads the ports, polls them and switches between separate and bonded
// ports, with a fake device answering its requests. Two kinds of time meet here: requests finish
// in real time and are waited for, while the poll delays and the switch bound run on a clock that
// moves only when a test advances it. A test therefore waits for idle before it advances the clock
// again. make() builds the device side first and the controller last, and teardown takes them
// apart the other way round.
class NetworkSdkTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it has to be
        // asked for here before signing in on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        signInAsDeviceUser();
    }

    // The order matters: stop the poll so that no new read starts, lift the misbehaviour, open the
    // gate so that a held answer can arrive, and only then wait for idle. Waiting first would hang
    // on a request the gate still holds. The endpoints go after the controllers that send requests
    // to them.
    void TearDown() override
    {
        if (sdk) {
            sdk->stopTimer();
        }
        device.behave();
        if (gate) {
            gate->open();
        }
        if (sdk) {
            EXPECT_TRUE(waitUntil([this] { return sdk->isIdle(); }));
        }
        sdk.reset();
        deviceSdk.reset();
        network.reset();
        ports.reset();
        AppFixture::TearDown();
    }

    // Call this after sign-in and before any use of sdk. The system status is read once up front,
    // so deviceSdk knows the model before NetworkSdk is built on it. Without a status source, a
    // test reports a reachable server by calling serverReachable() itself.
    void make(const std::string& model, ServerManager* status = nullptr)
    {
        ports.emplace(device, model);
        network.emplace(device, *ports);
        deviceSdk = std::make_shared<DeviceSdk>();
        await(deviceSdk->getSystemStatus());
        NetworkSdk::Services services;
        services.users = repository;
        services.deviceSdk = deviceSdk;
        services.clock = &clock;
        // The timeout test depends on this value: it advances 29 s, expects nothing, then 1 s
        // more.
        services.switchBound = 30s;
        services.status = status;
        sdk = std::make_shared<NetworkSdk>(services);
    }

    QStringList wiredNames() const
    {
        QStringList names;
        for (const NetworkPort& port : sdk->wiredList.value()) {
            names << port.name;
        }
        return names;
    }

    // Counts over the whole recorded log, so the result is a total for the test and not the number
    // since the last call.
    std::size_t requestsTo(const char* path) const
    {
        std::size_t count = 0;
        for (const RecordedRequest& request : device.requests()) {
            count += request.path == FakeDevice::apiPath(path) ? 1 : 0;
        }
        return count;
    }

    // The refusal is an HTTP 200 whose envelope says status false, so it tests the reading of the
    // envelope and not a transport error. It stays in force until device.behave().
    void refuseReads()
    {
        device.misbehave(PathPattern::exact(FakeDevice::apiPath("/network/getNetworkConfig2")),
            Misbehaviour::statusAnswer(200, R"({"status":false,"msg":"MSG_INTERNAL_ERR","data":{}})"));
    }

    std::optional<DeviceStateEndpoints> ports;
    std::optional<NetworkEndpoints> network;
    std::shared_ptr<DeviceSdk> deviceSdk;
    std::shared_ptr<NetworkSdk> sdk;
    std::shared_ptr<AnswerGate> gate;
};

TEST_F(NetworkSdkTest, TheWiredListFollowsTheModelAndTheBond)
{
    make("Dravik 1");
    await(sdk->loadData());
    EXPECT_FALSE(sdk->isLoading.value());
    EXPECT_EQ(wiredNames(), QStringList {QStringLiteral("eth0")});
    EXPECT_TRUE(sdk->orderNormal.value());
    // This flag is about a two-port model with one cable missing. A model that has one port leaves
    // it false.
    EXPECT_FALSE(sdk->isConnectSingleNetPort.value());
    EXPECT_FALSE(sdk->canSwitchMode());
    EXPECT_FALSE(sdk->wlanInfo.value().has_value());

    ports->state().setModel("Dravik 1 PRO");
    // The model reaches the controller through deviceSdk, so that is read again before load() can
    // list the second port.
    await(deviceSdk->getSystemStatus());
    await(sdk->load());
    EXPECT_EQ(wiredNames(), (QStringList {QStringLiteral("eth0"), QStringLiteral("eth1")}));
    EXPECT_FALSE(sdk->isConnectSingleNetPort.value());
    EXPECT_TRUE(sdk->canSwitchMode());

    network->setSecondCable(false);
    await(sdk->load());
    EXPECT_TRUE(sdk->isConnectSingleNetPort.value());

    ports->state().setBonded(true);
    await(sdk->load());
    // Once bonded, the two ports are replaced by one entry, bond0, and orderNormal turns false.
    EXPECT_EQ(wiredNames(), QStringList {QStringLiteral("bond0")});
    EXPECT_EQ(sdk->wiredList.value().front().type, QStringLiteral("bond"));
    EXPECT_FALSE(sdk->orderNormal.value());

    // The Wi-Fi card keeps the last record that had an address.
    ports->state().setWifi(true);
    await(sdk->load());
    ASSERT_TRUE(sdk->wlanInfo.value().has_value());
    EXPECT_EQ(sdk->wlanInfo.value()->ipv4Address, QStringLiteral("127.0.0.2"));
    ports->state().setWifi(false);
    await(sdk->load());
    ASSERT_TRUE(sdk->wlanInfo.value().has_value());
    EXPECT_EQ(sdk->wlanInfo.value()->ipv4Address, QStringLiteral("127.0.0.2"));
}

// Two reads with no clock movement between them must still give different rates. Only the change
// is checked, not its size or direction.
TEST_F(NetworkSdkTest, RatesMoveFromReadToRead)
{
    make("Dravik 1");
    await(sdk->load());
    const qint64 first = sdk->wiredList.value().front().rxSpeed;
    await(sdk->load());
    EXPECT_NE(sdk->wiredList.value().front().rxSpeed, first);
}

TEST_F(NetworkSdkTest, ThePollReadsTwoSecondsAfterItsStartThenFourAfterEachRead)
{
    make("Dravik 1");
    sdk->startPolling();
    // The first read is due at 2000 ms: at 1999 ms there is none, and one more millisecond starts
    // it.
    clock.advance(1999ms);
    EXPECT_EQ(sdk->readsStarted(), 0);
    clock.advance(1ms);
    EXPECT_EQ(sdk->readsStarted(), 1);
    // The four seconds count from the end of a read, so the read has to finish before the clock
    // moves. Advanced too early, the clock would pass before the next delay is armed.
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));
    clock.advance(3999ms);
    EXPECT_EQ(sdk->readsStarted(), 1);
    clock.advance(1ms);
    EXPECT_EQ(sdk->readsStarted(), 2);
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));

    // Hidden: none.
    sdk->stopTimer();
    clock.advance(60s);
    EXPECT_EQ(sdk->readsStarted(), 2);
    // After reset() the poll begins again with the two-second delay. The counter is not cleared,
    // so the next read is number 3.
    sdk->reset();
    sdk->startPolling();
    clock.advance(2s);
    EXPECT_EQ(sdk->readsStarted(), 3);
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));
}

TEST_F(NetworkSdkTest, OnlyOneReadIsInFlight)
{
    make("Dravik 1");
    gate = std::make_shared<AnswerGate>();
    device.misbehave(PathPattern::exact(FakeDevice::apiPath("/network/getNetworkConfig2")), Misbehaviour::holdUntilOpened(gate));
    sdk->startPolling();
    clock.advance(2s);
    // Wait until the device really holds the request; from here on the first read stays unfinished
    // until the gate opens.
    ASSERT_TRUE(waitUntil([&] { return gate->held() == 1; }));
    // Ten seconds exceed both the two-second and the four-second delay, and startPolling() is
    // called again at each step, so a timer or a restart that ignored the running read would show
    // up here.
    for (int second = 0; second < 10; ++second) {
        sdk->startPolling();
        clock.advance(1s);
        EXPECT_LE(gate->held(), 1);
    }
    // The gate sees only requests that have reached the device; this counter also catches a read
    // that was begun but has not arrived there.
    EXPECT_EQ(sdk->readsStarted(), 1);
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));
}

// Three failed reads in a row give one signal. The good read in between ends the streak, so the
// next failure is told again and the count becomes 2.
TEST_F(NetworkSdkTest, AFailureStreakIsToldOnce)
{
    make("Dravik 1");
    QSignalSpy failures(sdk.get(), &NetworkSdk::readFailed);
    refuseReads();
    for (int read = 0; read < 3; ++read) {
        await(sdk->load());
    }
    ASSERT_EQ(failures.count(), 1);
    EXPECT_FALSE(failures.front().front().toString().isEmpty());
    device.behave();
    await(sdk->load());
    refuseReads();
    await(sdk->load());
    EXPECT_EQ(failures.count(), 2);
}

TEST_F(NetworkSdkTest, NobodySignedInStopsThePoll)
{
    make("Dravik 1");
    // Replaces the controller from make() with one that has a clock but no user repository. The
    // poll still fires at 2 s, finds nobody, switches itself off and sends no request.
    NetworkSdk::Services nobody;
    nobody.clock = &clock;
    sdk = std::make_shared<NetworkSdk>(nobody);
    sdk->startPolling();
    clock.advance(2s);
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));
    EXPECT_FALSE(sdk->isPolling());
    EXPECT_EQ(requestsTo("/network/getNetworkConfig2"), 0U);
}

TEST_F(NetworkSdkTest, AnAcceptedSwitchEndsWhenTheDeviceAnswers)
{
    make("Dravik 1 PRO");
    await(sdk->loadData());
    QSignalSpy ends(sdk.get(), &NetworkSdk::switchEnded);
    // The argument false asks for the bonded mode. The result true says that the switch was
    // carried out as a request, not that the device agreed: a refused switch returns true as well.
    EXPECT_TRUE(await(sdk->switchNetworkMode(false)));
    ASSERT_TRUE(waitUntil([&] { return ends.count() == 1; }));
    EXPECT_EQ(ends.front().front().value<NetworkSdk::SwitchEnd>(), NetworkSdk::SwitchEnd::reached);
    EXPECT_FALSE(sdk->isSwitching.value());
    EXPECT_FALSE(sdk->orderNormal.value());
    EXPECT_EQ(wiredNames(), QStringList {QStringLiteral("bond0")});
    EXPECT_TRUE(sdk->isPolling());
    // The current mode again sends nothing.
    EXPECT_FALSE(await(sdk->switchNetworkMode(false)));
    EXPECT_EQ(requestsTo("/network/enableBondMode6"), 1U);
}

TEST_F(NetworkSdkTest, ARefusedSwitchReadsAgainAndPolls)
{
    make("Dravik 1 PRO");
    // With the second cable out, the fake device refuses to bond the ports.
    network->setSecondCable(false);
    await(sdk->loadData());
    QSignalSpy ends(sdk.get(), &NetworkSdk::switchEnded);
    EXPECT_TRUE(await(sdk->switchNetworkMode(false)));
    // The refusal is already signalled when the call returns, so the count is checked without
    // waiting. The new read may still be running, hence the wait for idle below.
    ASSERT_EQ(ends.count(), 1);
    EXPECT_EQ(ends.front().front().value<NetworkSdk::SwitchEnd>(), NetworkSdk::SwitchEnd::refused);
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));
    EXPECT_TRUE(sdk->orderNormal.value());
    EXPECT_EQ(wiredNames(), (QStringList {QStringLiteral("eth0"), QStringLiteral("eth1")}));
    EXPECT_TRUE(sdk->isPolling());
}

TEST_F(NetworkSdkTest, AnUnansweredSwitchWaitsForTheServerStatus)
{
    make("Dravik 1 PRO");
    await(sdk->loadData());
    gate = std::make_shared<AnswerGate>();
    device.misbehave(PathPattern::exact(FakeDevice::apiPath("/network/enableBondMode6")), Misbehaviour::holdUntilOpened(gate));
    QSignalSpy ends(sdk.get(), &NetworkSdk::switchEnded);
    // The task is kept and not awaited yet, because its answer is held at the gate and the test
    // has to act while the switch is running.
    auto switching = sdk->switchNetworkMode(false);
    ASSERT_TRUE(waitUntil([&] { return gate->held() == 1; }));
    EXPECT_TRUE(sdk->isSwitching.value());
    // The list is emptied for the length of the switch, so old ports are not shown as current.
    EXPECT_TRUE(sdk->wiredList.value().isEmpty());
    // A second choice while it runs sends nothing.
    EXPECT_FALSE(await(sdk->switchNetworkMode(true)));
    // Ends the switch as reached although the HTTP answer is still held; a network that changes
    // its mode may never deliver that answer.
    sdk->serverReachable();
    ASSERT_EQ(ends.count(), 1);
    EXPECT_EQ(ends.front().front().value<NetworkSdk::SwitchEnd>(), NetworkSdk::SwitchEnd::reached);
    EXPECT_FALSE(sdk->isSwitching.value());
    gate->open();
    EXPECT_TRUE(await(std::move(switching)));
    // The late answer completes the task but must not signal a second end.
    EXPECT_EQ(ends.count(), 1);
}

TEST_F(NetworkSdkTest, AnUnansweredSwitchEndsAfterItsBound)
{
    make("Dravik 1 PRO");
    await(sdk->loadData());
    device.misbehave(PathPattern::exact(FakeDevice::apiPath("/network/enableBondMode6")), Misbehaviour::hangUntilStopped());
    QSignalSpy ends(sdk.get(), &NetworkSdk::switchEnded);
    auto switching = sdk->switchNetworkMode(false);
    Q_UNUSED(switching);
    // Wait for the request to arrive before moving the clock, so that the switch is under way when
    // the 30 s bound from make() is tested at 29 s and at 30 s.
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/network/enableBondMode6") == 1; }));
    clock.advance(29s);
    EXPECT_EQ(ends.count(), 0);
    clock.advance(1s);
    ASSERT_EQ(ends.count(), 1);
    EXPECT_EQ(ends.front().front().value<NetworkSdk::SwitchEnd>(), NetworkSdk::SwitchEnd::timedOut);
    EXPECT_FALSE(sdk->isSwitching.value());
    // No gate can release this hanging request, so it is ended here, before TearDown() waits for
    // idle.
    endRequests();
}

TEST_F(NetworkSdkTest, AMemberCannotSwitch)
{
    make("Dravik 1 PRO");
    // The user changes after the controller was built, so the right to switch must follow whoever
    // is signed in now.
    SdkUserInfo member = deviceUser();
    member.uname = QStringLiteral("U1001");
    signInAsDeviceUser(member);
    ASSERT_TRUE(waitUntil([&] { return repository->uname() == QStringLiteral("U1001"); }));
    EXPECT_FALSE(sdk->canSwitchMode());
    EXPECT_FALSE(await(sdk->switchNetworkMode(false)));
    EXPECT_EQ(requestsTo("/network/enableBondMode6"), 0U);
}

// The server manager's status messages, pushed by hand.
class StatusStream final : public ServerManager {
public:
    // Only the disconnect type varies; a message of type none means the server can be reached. The
    // message goes through the base class, the way the controller listens to it.
    void push(ServerDisconnectType type)
    {
        takeStatus(CheckServerResultMessage {std::nullopt, ServerConnectivity::wan, type});
    }
    // These overrides do nothing and return empty results, so the only status messages are those a
    // test pushes.
    QCoro::Task<QUrl> directUri() override { co_return QUrl(); }
    QCoro::Task<> start() override { co_return; }
    QCoro::Task<std::optional<QUrl>> currentAddress() override { co_return std::nullopt; }
    QCoro::Task<> reprobe() override { co_return; }
};

TEST_F(NetworkSdkTest, AReachableStatusEndsTheSwitchAndAnUnreachableOneWaits)
{
    StatusStream stream;
    make("Dravik 1 PRO", &stream);
    await(sdk->loadData());
    gate = std::make_shared<AnswerGate>();
    device.misbehave(PathPattern::exact(FakeDevice::apiPath("/network/enableBondMode6")), Misbehaviour::holdUntilOpened(gate));
    QSignalSpy ends(sdk.get(), &NetworkSdk::switchEnded);
    auto switching = sdk->switchNetworkMode(false);
    ASSERT_TRUE(waitUntil([&] { return gate->held() == 1; }));
    // Both types name a broken connection, which is to be expected while the network changes, so
    // neither may end the switch.
    stream.push(ServerDisconnectType::localToNas);
    stream.push(ServerDisconnectType::portalToNas);
    EXPECT_EQ(ends.count(), 0);
    EXPECT_TRUE(sdk->isSwitching.value());
    stream.push(ServerDisconnectType::none);
    ASSERT_EQ(ends.count(), 1);
    EXPECT_EQ(ends.front().front().value<NetworkSdk::SwitchEnd>(), NetworkSdk::SwitchEnd::reached);
    EXPECT_FALSE(sdk->isSwitching.value());
    gate->open();
    EXPECT_TRUE(await(std::move(switching)));
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));
    // The answer released by the gate adds no second end. By now the emptied list has been filled
    // again and the poll is running.
    EXPECT_EQ(ends.count(), 1);
    EXPECT_FALSE(sdk->wiredList.value().isEmpty());
    EXPECT_TRUE(sdk->isPolling());
}

// The read counter tells the story: 1 from the first status, 2 from the poll two seconds later, 3
// from the poll four seconds after that. It stays at 3 through the extra statuses and the hidden
// minute, and becomes 4 with the first status after the page is shown again.
TEST_F(NetworkSdkTest, AReachableStatusReadsOnceAndPollsOnlyWhileShown)
{
    StatusStream stream;
    make("Dravik 1", &stream);
    sdk->stopTimer();
    // A stopped poll (a failed switch, say) starts again: one read now, the next 2 s later.
    stream.push(ServerDisconnectType::none);
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));
    EXPECT_EQ(sdk->readsStarted(), 1);
    EXPECT_TRUE(sdk->isPolling());
    clock.advance(2s);
    EXPECT_EQ(sdk->readsStarted(), 2);
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));

    // A status message while a read is in flight starts none beside it.
    gate = std::make_shared<AnswerGate>();
    device.misbehave(PathPattern::exact(FakeDevice::apiPath("/network/getNetworkConfig2")), Misbehaviour::holdUntilOpened(gate));
    clock.advance(4s);
    // The third read must be held at the device before the statuses are pushed, otherwise they
    // would not meet a read in flight.
    ASSERT_TRUE(waitUntil([&] { return gate->held() == 1; }));
    stream.push(ServerDisconnectType::none);
    stream.push(ServerDisconnectType::none);
    EXPECT_EQ(sdk->readsStarted(), 3);
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));
    device.behave();

    // Hidden: the stream reads nothing and arms no poll.
    sdk->setShown(false);
    // Hiding takes both calls here: setShown(false) makes later statuses count for nothing, and
    // stopTimer() ends the poll already armed.
    sdk->stopTimer();
    stream.push(ServerDisconnectType::none);
    clock.advance(60s);
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));
    EXPECT_EQ(sdk->readsStarted(), 3);
    EXPECT_FALSE(sdk->isPolling());
    sdk->setShown(true);
    stream.push(ServerDisconnectType::none);
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));
    EXPECT_EQ(sdk->readsStarted(), 4);
}

// One rate in bits per second and the text expected for it.
struct RateCase {
    const char* name;
    qint64 bits;
    const char* text;
};

class SpeedText : public ::testing::TestWithParam<RateCase> { };

// Bits are divided by 8, then by 1024 for each unit. 12,582,912 bits are 1,572,864 bytes, which is
// 1.5 times 1,048,576, hence "1.5 MB/S"; 8000 bits are 1000 bytes, still below 1024, and stay in
// "B/S". Zero and negative rates both read "0 B", without the "/S".
TEST_P(SpeedText, FormatsBitsAsBytesPerSecond)
{
    EXPECT_EQ(SpeedConverter::formatBytes(GetParam().bits), QString::fromUtf8(GetParam().text));
}

// The name of a row becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores. In the last row qint64 {8} makes the whole product 64 bits wide; it would
// overflow an int. It is 1024 to the fifth power in bytes, and as TB is the largest unit the
// number grows to 1024.
INSTANTIATE_TEST_SUITE_P(Rates, SpeedText,
    ::testing::Values(RateCase {"Zero", 0, "0 B"}, RateCase {"Negative", -1, "0 B"}, RateCase {"OneByte", 8, "1 B/S"},
        RateCase {"Thousand", 8000, "1000 B/S"}, RateCase {"OneKilobyte", 8192, "1 KB/S"},
        RateCase {"OneAndAHalfMegabytes", 12'582'912, "1.5 MB/S"},
        RateCase {"NoUnitBeyondTerabytes", qint64 {8} * 1024 * 1024 * 1024 * 1024 * 1024, "1024 TB/S"}),
    [](const ::testing::TestParamInfo<RateCase>& param) { return std::string(param.param.name); });

} // namespace
