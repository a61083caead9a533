// The worker side of the server manager, run on the test's own worker against fake devices.
#include "server_test_support.h"

#include "nas_sdk/server/server_manager_worker.h"
#include "nas_sdk/worker/typed_port.h"
#include "tests/support/event_drain.h"

namespace {

using namespace server_test;
using namespace std::chrono_literals;

// Drives a ServerManagerWorker by direct calls and reads what it reports from the inbox, whose
// port it is given. No set-up step creates the manager: each test calls startManager itself and
// then chooses when to sign in.
class ServerManagerWorkerTest : public ServerTest {
protected:
    // The manager ends before the base fixture takes down what it was running on.
    void TearDown() override
    {
        manager.reset();
        ServerTest::TearDown();
    }

    void startManager() { manager = std::make_unique<ServerManagerWorker>(inbox.sendPort()); }

    // True once the last reported address is the device's and a single, finished probe set is
    // left. Waiting for the address alone would let a test count probes or sets while one was
    // still running.
    bool settledOnTheDevice()
    {
        return waitUntil([this] {
            const auto status = inbox.lastStatus();
            const auto& configs = manager->configs();
            // Sign-in may start two sets (the watch's first row and the signed-in one); the
            // older gives way once the newer has finished.
            return status && status->direct == deviceAddress() && configs.size() == 1 && configs.front()->ended();
        });
    }

    // Lets every effect of what already happened run out: the posted events, the manager's
    // running work, and the database's notices of changes (the database worker sends them
    // ahead of the answer to a later read). True when the manager is idle afterwards.
    bool settled()
    {
        // Draining comes first so that events already posted can start their work; asked before
        // that, the manager could look idle too early.
        drainEvents();
        if (!waitUntil([this] { return manager->isIdle(); })) {
            return false;
        }
        (void)await(database().userDao().getUserInfo());
        // The read has been answered, so the notices sent ahead of it have been posted to this
        // thread. This round handles them, and work they start shows up as a manager that is not
        // idle.
        drainEvents();
        return manager->isIdle();
    }

    // Declared before the manager and so destroyed after it: the port it sends to stays open for
    // as long as it exists.
    PortInbox inbox;
    std::unique_ptr<ServerManagerWorker> manager;
};

TEST_F(ServerManagerWorkerTest, SignInProbesEveryCandidateAndSettlesOnTheDirectAddress)
{
    startManager();
    // Two messages are awaited because the worker first hands over its own port and then reports a
    // first status, before anyone has signed in.
    ASSERT_TRUE(waitUntil([this] { return inbox.messages().size() >= 2; }));
    // A port message is a std::any around the message variant. The pointer form of any_cast gives
    // null for another type instead of throwing, which the next check relies on.
    const auto* first = std::any_cast<ServerManagerClientMessage>(&inbox.messages().front());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(std::holds_alternative<SendPort>(*first)) << "the worker's port comes first";
    const auto initial = inbox.statuses().front();
    EXPECT_EQ(initial.direct, std::nullopt);
    EXPECT_EQ(initial.connectivity, ServerConnectivity::wan);

    signInToDevice();
    ASSERT_TRUE(settledOnTheDevice());
    const auto status = *inbox.lastStatus();
    EXPECT_EQ(status.connectivity, ServerConnectivity::lan);
    EXPECT_EQ(status.disconnectType, ServerDisconnectType::none);
    // A lower bound, not an exact count, since sign-in may start two probe sets and each may ask
    // the device.
    EXPECT_GE(probesOf(device), 1U);
    EXPECT_GE(probesOf(*portal), 1U);

    // The time can be compared exactly because this test never advances the clock: at 1500 ms the
    // probe would carry t=1500000.
    const auto probe = device.requests().front();
    EXPECT_EQ(probe.method, "GET");
    EXPECT_EQ(probe.queryValue("t"), std::to_string(clock.nowMs() * 1000)) << "microseconds of the worker clock";
    EXPECT_EQ(probe.queryValue("sid"), device.options().sessionId.toStdString());
}

TEST_F(ServerManagerWorkerTest, TheRefreshStoresChangesAndAnUnchangedRecordStartsNoProbe)
{
    startManager();
    signInToDevice();
    ASSERT_TRUE(settledOnTheDevice());
    const std::size_t probesBefore = probesOf(device);
    // Counts the record requests that reached the device. The device's request list is fetched
    // anew on each call, so the lambda can be polled.
    const auto infoRequests = [this] {
        const auto received = device.requests();
        return std::count_if(received.begin(), received.end(),
            [](const RecordedRequest& request) { return request.path == "/orvanas/user/getInfo"; });
    };

    clock.advance(ServerManagerWorker::userInfoRefreshInterval);
    ASSERT_TRUE(waitUntil([&] { return infoRequests() == 1; })) << "the refresh asks the current address";
    // Probes are counted only after the refresh has run out completely; a set started by storing
    // the record would otherwise begin after the check and go unseen.
    ASSERT_TRUE(settled());
    EXPECT_EQ(probesOf(device), probesBefore) << "an unchanged record starts no probe set";
    EXPECT_EQ(manager->configs().size(), 1U);

    // Only the relay entry of the device's record changes, so the next refresh brings a record
    // that differs from the stored one and has one new address to probe.
    device.setUserRecordEntries({{"flow_svr", cloud->hostAndPort().toStdString()}});
    clock.advance(ServerManagerWorker::userInfoRefreshInterval);
    ASSERT_TRUE(waitUntil([&] { return probesOf(*cloud) >= 1; })) << "a new relay is probed";
    const auto stored = await(database().userDao().getUserInfo());
    ASSERT_TRUE(stored.ok() && stored.value().has_value());
    EXPECT_EQ(stored.value()->userInfo.flowSvr, cloud->hostAndPort());
}

// Both calls must complete although there is no user to work for, and settling afterwards gives
// any late request time to reach a fake device before the counts are read.
TEST_F(ServerManagerWorkerTest, NobodySignedInMeansNoProbeAndNoRefresh)
{
    startManager();
    await(manager->updateUserInfo());
    await(manager->start());
    ASSERT_TRUE(settled());
    EXPECT_EQ(device.requestCount() + portal->requestCount(), 0U);
    EXPECT_TRUE(manager->configs().empty());
}

// Follows the list of sets through three changes of link: one wifi set, then wifi and mobile, then
// mobile and a newer wifi set. A set is replaced only by a later one for the same connectivity.
TEST_F(ServerManagerWorkerTest, ProbeSetsFollowTheComputersConnectivity)
{
    startManager();
    signInToDevice();
    ASSERT_TRUE(settledOnTheDevice());

    monitor->setLinks({LinkKind::ethernet});
    ASSERT_TRUE(settled());
    EXPECT_EQ(manager->configs().size(), 1U) << "wifi to wired reads wifi both times";

    monitor->setLinks({LinkKind::mobile});
    ASSERT_TRUE(waitUntil([this] {
        return manager->configs().size() == 2 && manager->configs().back()->ended()
               && inbox.lastStatus()->direct == deviceAddress();
    }));
    EXPECT_EQ(manager->configs().back()->connectivity(), NetworkConnectivity::mobile);
    const auto counting = await(manager->getCurrentConfig());
    EXPECT_EQ(counting, manager->configs().back());
    EXPECT_EQ(manager->configs().size(), 2U) << "the set built under wifi stays for when wifi returns";

    // Kept so that the old and the new wifi set can be told apart by identity, as both report the
    // same connectivity.
    const auto firstWifi = manager->configs().front();
    monitor->setLinks({LinkKind::wifi});
    ASSERT_TRUE(waitUntil([&] {
        const auto& newest = manager->configs().back();
        return newest != firstWifi && newest->connectivity() == NetworkConnectivity::wifi && newest->ended();
    }));
    // Working out the status is what lets the older wifi set give way, so the test waits for that
    // before it counts.
    await(manager->updateServerStatus());
    ASSERT_EQ(manager->configs().size(), 2U) << "the newer wifi set replaces the older one";
    EXPECT_EQ(manager->configs().front()->connectivity(), NetworkConnectivity::mobile);
    EXPECT_NE(manager->configs().back(), firstWifi);
}

TEST_F(ServerManagerWorkerTest, AFailingProbeSetNeverReplacesTheLastGoodOne)
{
    startManager();
    signInToDevice();
    ASSERT_TRUE(settledOnTheDevice());
    const auto good = manager->configs().front();

    const std::string refusal = R"({"status":false,"msg":"MSG_INVALID_PARAMETER","data":{}})";
    // The refusal arrives with HTTP status 200, so the probe has to fail on the body's own status
    // field. The portal must refuse too, or its answer could still make the new set a good one.
    device.misbehave(PathPattern::exact("/orvanas/user/isHomeNas"), Misbehaviour::statusAnswer(200, refusal));
    portal->misbehave(PathPattern::exact("/orvanas/user/isHomeNas"), Misbehaviour::statusAnswer(200, refusal));
    // The first call runs the failing set to its end; the second then chooses among the sets and
    // returns the address in use.
    await(manager->start());
    const auto direct = await(manager->updateServerStatus());

    EXPECT_EQ(direct, deviceAddress());
    ASSERT_EQ(manager->configs().size(), 1U) << "the dead set is dropped";
    // Compares the set itself and not just its address: the earlier set was kept, not rebuilt.
    EXPECT_EQ(manager->configs().front(), good);
    EXPECT_EQ(inbox.lastStatus()->direct, deviceAddress());
}

TEST_F(ServerManagerWorkerTest, ListenersHearTheStatusAndEveryTaskAnswer)
{
    startManager();
    signInToDevice();
    ASSERT_TRUE(settledOnTheDevice());

    PortInbox other;
    // The worker's port is taken from its first message, as a client would get it, and everything
    // below goes through that port instead of calling the manager.
    const SendPort workerPort = inbox.received<SendPort>().front();
    sendAs<ServerManagerWorkerMessage>(workerPort, IsolateRegisterListener {QStringLiteral("other-client"), other.sendPort()});
    ASSERT_TRUE(waitUntil([&] { return other.lastStatus().has_value(); }));
    EXPECT_EQ(other.lastStatus()->direct, deviceAddress()) << "a new listener hears the current status at once";

    // The task names only the first inbox as its reply port, yet the answer is expected in both,
    // because registered listeners are sent task answers as well.
    sendAs<ServerManagerWorkerMessage>(workerPort,
        WorkerTask<ServerManagerRequests> {QStringLiteral("task-1"), GetDirect {}, inbox.sendPort()});
    using Success = WorkerTaskSuccess<ServerManagerReplies>;
    // Finds the answer by the task's id, since an inbox may also hold answers to other tasks.
    const auto answerIn = [](const PortInbox& box) -> std::optional<Success> {
        for (const Success& success : box.received<Success>()) {
            if (success.id == "task-1") {
                return success;
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return answerIn(inbox).has_value() && answerIn(other).has_value(); }));
    const std::optional<Success> heard = answerIn(other);
    ASSERT_TRUE(heard.has_value());
    // Two separate questions: the pointer tells whether the reply is of the address kind, and the
    // optional inside it whether there is an address at all.
    const auto* address = std::get_if<std::optional<QUrl>>(&heard->result);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(*address, deviceAddress());
}

} // namespace
