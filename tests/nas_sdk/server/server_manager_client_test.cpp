// The server manager's clients: the UI worker's, which starts the server manager worker, and
// those of other workers, which join it.
#include "server_test_support.h"

#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/worker/worker_errors.h"
#include "nas_sdk/worker/worker_thread.h"
#include "tests/support/worker_test_helpers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace {

using namespace server_test;
using namespace std::chrono_literals;

// The addresses one worker's client emitted, readable from the test's thread.
struct SeenAddresses {
    std::mutex mutex;
    std::vector<QUrl> addresses;

    void add(const QUrl& address)
    {
        const std::lock_guard lock(mutex);
        addresses.push_back(address);
    }
    bool contains(const QUrl& address)
    {
        const std::lock_guard lock(mutex);
        return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
    }
};

QCoro::Task<> markWhenReady(ServerManagerImpl* manager, bool* ready)
{
    co_await manager->ensureInitialized();
    *ready = true;
}

class ServerManagerClientTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // The database worker runs before the server manager worker looks for it.
        ASSERT_TRUE(await(database().userDao().getUserInfo()).ok());
    }

    void TearDown() override
    {
        // The worker's last database reads may still need this worker's events: handle them for
        // a moment before the manager ends and this thread waits for its worker.
        const QDeadlineTimer settle(std::chrono::milliseconds(300));
        while (!settle.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        others.clear();
        ServerManagerClient::install(std::make_shared<FixedServerManagerClient>());
        manager.reset();
        ServerTest::TearDown();
    }

    // What the server manager worker needs of the test: its settings and connectivity.
    std::function<void()> prepareWorker() const
    {
        const QString settingsFile = settingsPath();
        return [settingsFile, watchedMonitor = monitor] {
            WorkerContext::current().instances().put(
                std::make_shared<LocalStorageState>([settingsFile] { return SettingsStore::open(settingsFile); }));
            NetworkConnectivitySource::install(std::make_shared<NetworkManagerImpl>(watchedMonitor));
        };
    }

    void startManager(std::function<void()> prepare)
    {
        manager = std::make_shared<ServerManagerImpl>(std::move(prepare));
        ServerManagerClient::install(manager);
        QObject::connect(manager.get(), &ServerManager::serverStatus, manager.get(),
            [this](const QUrl& address) { uiSeen.add(address); });
    }

    bool settledOnTheDevice()
    {
        return waitUntil([this] { return manager->knownDirect() == deviceAddress(); });
    }

    std::shared_ptr<ServerManagerImpl> manager;
    SeenAddresses uiSeen;
    std::vector<std::unique_ptr<WorkerThread>> others;
};

TEST_F(ServerManagerClientTest, TheDefaultOriginServesUntilTheWorkerKnowsBetter)
{
    startManager(prepareWorker());
    const QUrl origin = NasEndpoints::current()->originServerUri();
    EXPECT_EQ(manager->direct(), origin) << "before any status";

    await(manager->ensureInitialized());
    EXPECT_TRUE(manager->hasWorkerPort());
    EXPECT_EQ(manager->knownDirect(), std::nullopt);
    EXPECT_EQ(manager->direct(), origin) << "a status without an address keeps the default origin";
    EXPECT_TRUE(uiSeen.contains(origin)) << "and the status stream carries it";

    signInToDevice();
    ASSERT_TRUE(settledOnTheDevice());
    EXPECT_EQ(manager->connectivity(), ServerConnectivity::lan);
    EXPECT_EQ(await(manager->directUri()), deviceAddress());
    EXPECT_EQ(await(manager->currentAddress()), deviceAddress());
    await(manager->start()); // lets the sign-in's probe sets end before the worker does
}

TEST_F(ServerManagerClientTest, EveryWorkersClientHearsTheStatus)
{
    startManager(prepareWorker());
    await(manager->ensureInitialized());

    std::vector<std::shared_ptr<SeenAddresses>> seen;
    for (int index = 0; index < 2; ++index) {
        auto addresses = std::make_shared<SeenAddresses>();
        seen.push_back(addresses);
        others.push_back(std::make_unique<WorkerThread>(QStringLiteral("client-%1").arg(index), [addresses] {
            auto client = std::make_shared<ServerManagerImpl>();
            QObject::connect(client.get(), &ServerManager::serverStatus, client.get(),
                [addresses](const QUrl& address) { addresses->add(address); });
            ServerManagerClient::install(client);
        }));
        ASSERT_TRUE(others.back()->start());
    }
    // Each joins with a registration, answered with the current status.
    const QUrl origin = NasEndpoints::current()->originServerUri();
    ASSERT_TRUE(waitUntil([&] { return seen[0]->contains(origin) && seen[1]->contains(origin); }));

    signInToDevice();
    ASSERT_TRUE(waitUntil([&] {
        return uiSeen.contains(deviceAddress()) && seen[0]->contains(deviceAddress()) && seen[1]->contains(deviceAddress());
    }));
}

TEST_F(ServerManagerClientTest, AWorkerThatNeverReportsHoldsUpStartUpOnlyForAWhile)
{
    startManager([] { throw std::runtime_error("the worker cannot start"); });
    bool ready = false;
    markWhenReady(manager.get(), &ready);

    clock.advance(ServerManagerImpl::readyTimeout - 1ms);
    drainEvents();
    EXPECT_FALSE(ready);
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return ready; }));
    EXPECT_EQ(manager->direct(), NasEndpoints::current()->originServerUri());
    EXPECT_FALSE(manager->hasWorkerPort());
    await(manager->start()); // completes at once without a worker
}

TEST_F(ServerManagerClientTest, ResumingStartsAProbeSetAndPausingDoesNot)
{
    startManager(prepareWorker());
    await(manager->ensureInitialized());
    signInToDevice();
    ASSERT_TRUE(settledOnTheDevice());
    await(manager->start()); // nothing else in flight
    const std::size_t probes = probesOf(device);

    manager->didChangeAppLifecycleState(AppLifecycleState::paused);
    manager->didChangeAppLifecycleState(AppLifecycleState::inactive);
    drainEvents();
    EXPECT_EQ(manager->pendingTaskCount(), 0U) << "nothing was asked of the worker";
    EXPECT_EQ(probesOf(device), probes);

    manager->didChangeAppLifecycleState(AppLifecycleState::resumed);
    EXPECT_TRUE(waitUntil([&] { return probesOf(device) == probes + 1; }));
    // The resumed probe set has ended when its task is answered.
    EXPECT_TRUE(waitUntil([&] { return manager->pendingTaskCount() == 0; }));
}

TEST_F(ServerManagerClientTest, EachStartCompletesWithItsOwnProbeSet)
{
    startManager(prepareWorker());
    await(manager->ensureInitialized());
    signInToDevice();
    ASSERT_TRUE(settledOnTheDevice());
    await(manager->start());
    const std::size_t probes = probesOf(device);

    await(manager->start());
    EXPECT_EQ(probesOf(device), probes + 1);
    await(manager->start());
    EXPECT_EQ(probesOf(device), probes + 2);
    EXPECT_EQ(manager->pendingTaskCount(), 0U);
}

// The error text of a failed ask, or "answered".
QCoro::Task<QString> failureOf(QCoro::Task<std::optional<QUrl>> asking)
{
    try {
        co_await std::move(asking);
    } catch (const WorkerTaskFailure& failure) {
        co_return failure.error();
    }
    co_return QStringLiteral("answered");
}

TEST_F(ServerManagerClientTest, AClientThatEndsWithAnAskWaitingFailsThatAsk)
{
    startManager(prepareWorker());
    await(manager->ensureInitialized());
    WorkerThread other(QStringLiteral("other"));
    ASSERT_TRUE(other.start());

    const QString outcome = runOnWorker(other, [] {
        std::optional<QCoro::Task<std::optional<QUrl>>> asking;
        {
            ServerManagerImpl joined;
            EXPECT_TRUE(joined.hasWorkerPort());
            asking.emplace(joined.ask(GetDirect {}));
            EXPECT_EQ(joined.pendingTaskCount(), 1U);
        }
        QCoro::Task<QString> failing = failureOf(std::move(*asking));
        return QCoro::waitFor(failing);
    });

    EXPECT_EQ(outcome, QStringLiteral("the asker ended before the reply"));
    // The worker's answer to the ended client goes nowhere; the others are served on.
    EXPECT_EQ(await(manager->currentAddress()), std::nullopt);
    EXPECT_EQ(manager->pendingTaskCount(), 0U);
}

QCoro::Task<> startThenMark(ServerManagerImpl* manager, int* done)
{
    co_await manager->start();
    ++*done;
}

TEST_F(ServerManagerClientTest, ConcurrentStartsBothComplete)
{
    startManager(prepareWorker());
    await(manager->ensureInitialized());
    signInToDevice();
    ASSERT_TRUE(settledOnTheDevice());
    int done = 0;
    startThenMark(manager.get(), &done);
    startThenMark(manager.get(), &done);
    EXPECT_TRUE(waitUntil([&] { return done == 2; }, 10'000));
}

// The program's end: the UI worker's client ends while a probe waits for an address that took
// the connection and never answers. The worker's probes end at once instead of holding the UI
// thread until the drain gives up.
TEST_F(ServerManagerClientTest, ItsEndEndsAProbeInFlightAndLeavesNoWorkRunning)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const QString silentAddress = QStringLiteral("127.0.0.1:") + QString::number(silent.serverPort());
    SdkUserInfo user = SdkUserInfo::fromJson(device.userRecord());
    SdkNetworkInfo gone;
    gone.name = QStringLiteral("eth1");
    gone.ipv4Addr = silentAddress;
    user.network.append(gone);
    login(user);
    startManager(prepareWorker());
    await(manager->ensureInitialized());
    ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections(); })) << "the probe of the silent address is in flight";
    const std::unique_ptr<QTcpSocket> probe(silent.nextPendingConnection());
    bool probeClosed = false;
    QObject::connect(probe.get(), &QTcpSocket::readyRead, probe.get(), [&probe] { probe->readAll(); });
    QObject::connect(probe.get(), &QTcpSocket::disconnected, probe.get(), [&probeClosed] { probeClosed = true; });

    ServerManagerClient::install(std::make_shared<FixedServerManagerClient>());
    manager.reset(); // ends the server manager worker

    EXPECT_TRUE(waitUntil([&] { return probeClosed; })) << "the probe's connection was let go";
    endWorker();
    const QString log = loggedText();
    EXPECT_FALSE(log.contains(QStringLiteral("server manager: work still running at the end of its worker")));
    EXPECT_TRUE(log.contains(QStringLiteral("server manager server:http://") + silentAddress)) << "the probe ended";
}

} // namespace
