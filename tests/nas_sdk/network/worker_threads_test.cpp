// Each worker has its own client; the stored session is shared through the database.
#include "tests/support/network_test_support.h"

#include "nas_sdk/worker/worker_thread.h"

#include <future>

namespace {

using namespace network_test;

// Carries the results from the worker to the test thread. reprobes starts at -1 so that a count
// never filled in cannot pass for the expected 0, and client is kept only to compare identity,
// never to be dereferenced.
struct WorkerOutcome {
    NasAnswer session;
    NasAnswer lost;
    int reprobes = -1;
    const void* client = nullptr;
};

// Runs on the background worker and sends its two requests one after the other. The promise is a
// bare pointer, so it must outlive the coroutine; the server manager is held by value and stays
// alive across the suspensions.
QCoro::Task<> requestOnWorker(std::shared_ptr<CountingServerManagerClient> serverManager, std::promise<WorkerOutcome>* done)
{
    WorkerOutcome outcome;
    outcome.client = NasHttpClient::current().get();
    QCoro::Task<NasAnswer> first = NasHttp::send(requestFor(QStringLiteral("/echo")));
    outcome.session = co_await std::move(first);
    QCoro::Task<NasAnswer> second = NasHttp::send(requestFor(QStringLiteral("/echo/lost")));
    outcome.lost = co_await std::move(second);
    // Read after the second answer, so that a probe caused by the lost connection could already
    // have been counted.
    outcome.reprobes = serverManager->reprobeCount();
    done->set_value(std::move(outcome));
}

TEST_F(NetworkTest, BackgroundWorkerUsesItsOwnClientAndTheStoredSession)
{
    login(userOf(QStringLiteral("shared-sid"), QStringLiteral("SN-SHARED")));
    // The loss is reported inside an ordinary 200 answer, so it reaches the caller as a message
    // code in the body and not as a transport failure.
    device.misbehave(PathPattern::under("/orvanas/echo/lost"),
        Misbehaviour::statusAnswer(200, R"({"status":false,"msg":"MSG_NAS_CONNECTION_LOST","data":{}})"));
    const auto workerServerManager = std::make_shared<CountingServerManagerClient>(QUrl(device.baseUrl()));
    const QString settingsFile = settingsPath();
    // This setup installs what the worker needs in its own context, since the test thread's
    // instances are not shared. The settings path is copied in, so both workers open the same
    // file.
    WorkerThread background(QStringLiteral("transfer-test"), [workerServerManager, settingsFile] {
        WorkerContext::current().instances().put(
            std::make_shared<LocalStorageState>([settingsFile] { return SettingsStore::open(settingsFile); }));
        ServerManagerClient::install(workerServerManager);
        NetworkConnectivitySource::install(std::make_shared<FixedNetworkConnectivity>());
    });
    ASSERT_TRUE(background.start());

    std::promise<WorkerOutcome> done;
    std::future<WorkerOutcome> outcome = done.get_future();
    // The returned task is dropped. The coroutine starts at once and goes on by itself, so the
    // promise is the only sign that it has finished.
    background.invoke([workerServerManager, &done] { requestOnWorker(workerServerManager, &done); });
    // A wait of zero seconds only polls the future, which keeps this thread's event loop running
    // for up to 20 seconds instead of blocking it.
    ASSERT_TRUE(QTest::qWaitFor([&outcome] { return outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20'000));
    const WorkerOutcome result = outcome.get();

    EXPECT_NE(result.client, NasHttpClient::current().get());
    EXPECT_EQ(result.session.body["status"], true);
    const auto received = device.requests();
    // Two requests in all, so the lost one was not sent again.
    ASSERT_EQ(received.size(), 2U);
    EXPECT_EQ(received.front().queryValue("sid"), "shared-sid");
    EXPECT_EQ(result.lost.body["msg"], "MSG_NAS_CONNECTION_LOST");
    EXPECT_EQ(result.reprobes, 0) << "only the UI worker probes again on a lost connection";
}

} // namespace
