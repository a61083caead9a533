// The device library's start-up: the session source, the connectivity manager, then the server
// manager and its worker, then the user repository, with a fixed monitor, the test's settings on
// the server manager worker and an in-memory key store.
#include "tests/nas_sdk/repository/repository_test_support.h"

#include "nas_sdk/network/session_source.h"
#include "nas_sdk/repository/nas_sdk.h"
#include "nas_sdk/repository/watched_session_source.h"
#include "nas_sdk/server/network_manager.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/server/server_manager_messages.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/worker_thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using namespace repository_test;

// Holds the server manager worker in its preparation until the test lets it go on.
class Gate {
public:
    void enterAndWait()
    {
        entered_ = true;
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }
    void open()
    {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    bool entered() const { return entered_; }

private:
    std::atomic<bool> entered_ = false;
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

class NasSdkInitializeTest : public RepositoryTest {
protected:
    void TearDown() override
    {
        gate->open();
        // The server manager worker's last database reads may still need this worker's events:
        // handle them for a moment before the manager ends and this thread waits for its worker.
        const QDeadlineTimer settle(std::chrono::milliseconds(300));
        while (!settle.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        NetworkConnectivitySource::setDefaultFactory({});
        ServerManagerClient::setDefaultFactory({});
        SessionSource::setDefaultFactory({});
        RepositoryTest::TearDown();
    }

    NasSdk::Options options()
    {
        NasSdk::Options made;
        made.monitor = monitor;
        made.keyStore = givenKeyStore;
        const QString settingsFile = settingsPath();
        made.prepareServerWorker = [gate = gate, connectivityFirst = connectivityFirst, settingsFile] {
            WorkerContext::current().instances().put(
                std::make_shared<LocalStorageState>([settingsFile] { return SettingsStore::open(settingsFile); }));
            *connectivityFirst = PortRegistry::lookup(ServerManagerPorts::networkManager).has_value();
            gate->enterAndWait();
        };
        return made;
    }

    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::shared_ptr<std::atomic<bool>> connectivityFirst = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<FixedConnectivityMonitor> monitor = std::make_shared<FixedConnectivityMonitor>();
    std::shared_ptr<MemorySecureKeyStore> givenKeyStore = std::make_shared<MemorySecureKeyStore>();
};

TEST_F(NasSdkInitializeTest, ConnectivityThenServerManagerThenTheRestoredRepository)
{
    login(userOf(QStringLiteral("restored-sid"), QStringLiteral("SN-RESTORED")));
    // Start-up replaces whatever session source the workers had with the one held in memory.
    SessionSource::setDefaultFactory({});
    SessionSource::install(std::make_shared<FixedSessionSource>());
    QCoro::Task<std::shared_ptr<UserRepository>> initializing = NasSdk::initialize(options());
    ASSERT_TRUE(waitUntil([this] { return gate->entered(); })) << "the server manager worker starts";

    EXPECT_TRUE(*connectivityFirst) << "the connectivity manager's port is registered before the worker starts";
    EXPECT_NE(std::dynamic_pointer_cast<NetworkManagerImpl>(NetworkManager::instance()), nullptr);
    EXPECT_EQ(worker->instances().find<SecureKeyStore>(), givenKeyStore);
    EXPECT_NE(std::dynamic_pointer_cast<WatchedSessionSource>(SessionSource::current()), nullptr);
    const auto uiServerManager = std::dynamic_pointer_cast<ServerManagerImpl>(ServerManager::instance());
    ASSERT_NE(uiServerManager, nullptr);
    EXPECT_FALSE(uiServerManager->isReady());
    EXPECT_EQ(UserRepository::instance(), nullptr) << "the repository waits for the server manager";

    gate->open();
    const std::shared_ptr<UserRepository> started = await(std::move(initializing));
    ASSERT_NE(started, nullptr);
    EXPECT_TRUE(uiServerManager->isReady());
    EXPECT_EQ(UserRepository::instance(), started);
    EXPECT_EQ(started->sid(), QStringLiteral("restored-sid")) << "restored from the current row";
    EXPECT_EQ(await(NasSdk::initialize(options())), started) << "a second call starts nothing new";

    // Another worker makes its own clients, which join the UI worker's managers.
    std::atomic<bool> joinedConnectivity = false;
    std::atomic<bool> joinedServerManager = false;
    std::atomic<bool> holdsTheSession = false;
    std::atomic<bool> looked = false;
    {
        WorkerThread other(QStringLiteral("other"), [&] {
            const auto networkManager = std::dynamic_pointer_cast<NetworkManagerImpl>(NetworkManager::instance());
            joinedConnectivity = networkManager != nullptr && networkManager->isRegistered();
            const auto client = std::dynamic_pointer_cast<ServerManagerImpl>(ServerManager::instance());
            joinedServerManager = client != nullptr && client->hasWorkerPort();
            holdsTheSession = std::dynamic_pointer_cast<WatchedSessionSource>(SessionSource::current()) != nullptr;
            looked = true;
        });
        ASSERT_TRUE(other.start());
        ASSERT_TRUE(waitUntil([&looked] { return looked.load(); }));
    }
    EXPECT_TRUE(joinedConnectivity);
    EXPECT_TRUE(joinedServerManager);
    EXPECT_TRUE(holdsTheSession);

    // The worker probes the signed-in user's portal, found through the test's settings, and its
    // status reaches the UI worker's client.
    ASSERT_TRUE(waitUntil([this] {
        const auto received = portal->requests();
        return std::any_of(received.begin(), received.end(),
            [](const RecordedRequest& request) { return request.path == "/orvanas/user/isHomeNas"; });
    }));
    ASSERT_TRUE(waitUntil([&uiServerManager] { return uiServerManager->knownDirect().has_value(); }));
}

} // namespace
