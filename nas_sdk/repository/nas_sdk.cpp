#include "nas_sdk/repository/nas_sdk.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/repository/watched_session_source.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/server/connectivity_monitor.h"
#include "nas_sdk/server/network_manager.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/storage/keychain_secure_key_store.h"
#include "nas_sdk/storage/secure_key_store.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoreApplication>

namespace {

// The connectivity manager of the UI worker over `monitor`; every other worker makes its own
// over the same monitor, which then registers with this one.
void startConnectivityManager(const std::shared_ptr<ConnectivityMonitor>& monitor)
{
    NetworkConnectivitySource::install(std::make_shared<NetworkManagerImpl>(monitor));
    NetworkConnectivitySource::setDefaultFactory(
        [monitor]() -> std::shared_ptr<NetworkConnectivitySource> { return std::make_shared<NetworkManagerImpl>(monitor); });
}

// The UI worker's server manager client; creating it launches the server manager worker. Other
// workers each make their own client, which connects to that worker.
std::shared_ptr<ServerManagerImpl> startServerManager(std::function<void()> prepareServerWorker)
{
    auto serverManager = std::make_shared<ServerManagerImpl>(std::move(prepareServerWorker));
    ServerManagerClient::install(serverManager);
    ServerManagerClient::setDefaultFactory(
        []() -> std::shared_ptr<ServerManagerClient> { return std::make_shared<ServerManagerImpl>(); });
    return serverManager;
}

// Every worker's HTTP client reads the signed-in user from a session held in its own memory,
// fed by the watch of the current user row.
void startSessionSource()
{
    SessionSource::install(std::make_shared<WatchedSessionSource>());
    SessionSource::setDefaultFactory([]() -> std::shared_ptr<SessionSource> { return std::make_shared<WatchedSessionSource>(); });
}

} // namespace

QCoro::Task<std::shared_ptr<UserRepository>> NasSdk::initialize(Options options)
{
    if (!WorkerContext::current().isUiWorker() || QCoreApplication::instance() == nullptr) {
        Log::e(QStringLiteral("NasSdk.initialize: needs the application object and the UI worker; nothing started"));
        co_return std::shared_ptr<UserRepository>();
    }
    if (std::shared_ptr<UserRepository> running = UserRepository::instance()) {
        co_return running;
    }

    std::shared_ptr<SecureKeyStore> keyStore = options.keyStore;
    if (!keyStore) {
        keyStore = std::make_shared<KeychainSecureKeyStore>();
    }
    WorkerContext::current().instances().put<SecureKeyStore>(std::move(keyStore));
    // The settings of this worker's addresses, so that the default origin is the configured one
    // from the first address built.
    QCoro::Task<std::shared_ptr<NasEndpoints>> loading = NasEndpoints::load();
    co_await std::move(loading);

    startSessionSource();
    startConnectivityManager(options.monitor ? options.monitor : std::make_shared<SystemConnectivityMonitor>());
    const std::shared_ptr<ServerManagerImpl> serverManager = startServerManager(std::move(options.prepareServerWorker));
    QCoro::Task<> joining = serverManager->ensureInitialized();
    co_await std::move(joining);

    auto repository = std::make_shared<UserRepository>();
    QCoro::Task<> restoring = repository->init();
    co_await std::move(restoring);
    WorkerContext::current().instances().put(repository);
    Log::i(QStringLiteral("NasSdk.initialize: ready"));
    co_return repository;
}
