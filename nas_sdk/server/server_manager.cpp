#include "nas_sdk/server/server_manager.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/server/network_manager.h"
#include "nas_sdk/server/server_manager_worker.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/uuid.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/worker/platform_token.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/worker_errors.h"
#include "nas_sdk/worker/worker_thread.h"

#include <future>
#include <stdexcept>

namespace {

// The server manager worker's side, built on its thread and kept by its context.
void buildWorkerSide(const std::optional<PlatformToken>& token, const SendPort& uiClientPort,
    const std::function<void()>& prepareWorker)
{
    if (token) {
        PlatformToken::bindToCurrentWorker(*token);
    }
    if (prepareWorker) {
        prepareWorker();
    }
    WorkerContext::current().instances().put(std::make_shared<ServerManagerWorker>(uiClientPort));
    // The worker's own requests ask its own client, which joins the worker like any other.
    ServerManagerClient::install(std::make_shared<ServerManagerImpl>());
}

} // namespace

std::shared_ptr<ServerManager> ServerManager::instance()
{
    return std::dynamic_pointer_cast<ServerManager>(ServerManagerClient::current());
}

QUrl ServerManager::direct() const
{
    if (direct_) {
        return *direct_;
    }
    return NasEndpoints::current()->originServerUri();
}

void ServerManager::takeStatus(const CheckServerResultMessage& status)
{
    Log::i(QStringLiteral("server manager current server ") + (status.direct ? status.direct->toString() : QStringLiteral("null")));
    Log::i(QStringLiteral("server manager connectivity ") + toString(status.connectivity));
    direct_ = status.direct;
    connectivity_ = status.connectivity;
    disconnectType_ = status.disconnectType;
    emit serverStatus(direct());
}

void ServerManager::didChangeAppLifecycleState(AppLifecycleState state)
{
    if (state == AppLifecycleState::resumed) {
        start();
    }
}

ServerManagerImpl::ServerManagerImpl(std::function<void()> prepareWorker)
    : clientId_(Uuid::v4())
    , receivePort_([this](const PortMessage& message) { onMessage(message); })
{
    if (!WorkerContext::current().isUiWorker()) {
        workerPort_ = PortRegistry::lookup(ServerManagerPorts::serverManager);
        if (workerPort_) {
            workerPort_->send(IsolateRegisterListener {clientId_, receivePort_.sendPort()});
        }
        ready_.complete();
        return;
    }
    const std::optional<PlatformToken> token = PlatformToken::current();
    const SendPort clientPort = receivePort_.sendPort();
    workerThread_ = std::make_unique<WorkerThread>(QString(), [token, clientPort, prepareWorker = std::move(prepareWorker)] {
        buildWorkerSide(token, clientPort, prepareWorker);
    });
    if (!workerThread_->start()) {
        Log::e(QStringLiteral("server manager: its worker could not be started"));
    }
}

ServerManagerImpl::~ServerManagerImpl()
{
    // No answer reaches this client any more; the worker lets its running work finish (a
    // coroutine left suspended when its thread ends would never be freed), then ends.
    receivePort_.close();
    if (workerThread_) {
        auto drained = std::make_shared<std::promise<void>>();
        std::future<void> done = drained->get_future();
        if (workerThread_->invoke([drained] {
                ServerManagerWorker::drainCurrent(drainLimit);
                drained->set_value();
            })) {
            done.wait_for(drainLimit + std::chrono::seconds(1));
        }
        workerThread_.reset();
    }
}

bool ServerManagerImpl::isReady() const
{
    return ready_.isCompleted();
}

QCoro::Task<> ServerManagerImpl::ensureInitialized()
{
    NetworkManager::instance();
    if (!ready_.isCompleted() && !readyTimer_) {
        readyTimer_ = WorkerContext::current().clock().singleShot(readyTimeout, [this] {
            if (ready_.complete()) {
                Log::e(QStringLiteral("server manager: no status from its worker; going on with the default origin"));
            }
        });
    }
    co_await ready_.future();
}

QFuture<std::any> ServerManagerImpl::createTask(PortMessage message)
{
    if (!workerPort_) {
        Completer<std::any> failed;
        failed.completeError(std::make_exception_ptr(AssertionError(QStringLiteral("server manager not found"))));
        return failed.future();
    }
    QString id = Uuid::v4();
    while (pendingTasks_.contains(id)) {
        id = Uuid::v4();
    }
    auto completer = std::make_shared<Completer<std::any>>();
    pendingTasks_.emplace(id, completer);
    workerPort_->send(WorkerTask(id, std::move(message), receivePort_.sendPort()));
    return completer->future();
}

QCoro::Task<std::optional<QUrl>> ServerManagerImpl::askDirect()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const QFuture<std::any> answer = createTask(GetDirect {});
    const std::any result = co_await answer;
    if (!alive) {
        throw std::runtime_error("the server manager client has ended");
    }
    std::optional<QUrl> address;
    if (const auto* known = std::any_cast<std::optional<QUrl>>(&result)) {
        address = *known;
    }
    setDirect(address);
    co_return address;
}

QCoro::Task<QUrl> ServerManagerImpl::directUri()
{
    QCoro::Task<std::optional<QUrl>> asking = askDirect();
    const std::optional<QUrl> address = co_await std::move(asking);
    co_return address.value_or(NasEndpoints::current()->originServerUri());
}

QCoro::Task<std::optional<QUrl>> ServerManagerImpl::currentAddress()
{
    if (!workerPort_) {
        std::optional<QUrl> known = knownDirect();
        co_return known;
    }
    const LifeGuard::Ticket alive = guard_.ticket();
    try {
        QCoro::Task<std::optional<QUrl>> asking = askDirect();
        std::optional<QUrl> address = co_await std::move(asking);
        co_return address;
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("server manager: cannot ask for the address: ") + QString::fromUtf8(error.what()));
    }
    if (!alive) {
        co_return std::nullopt;
    }
    std::optional<QUrl> known = knownDirect();
    co_return known;
}

QCoro::Task<> ServerManagerImpl::start()
{
    if (!workerPort_) {
        co_return;
    }
    const QFuture<std::any> answer = createTask(CheckServerConfigMessage {});
    co_await answer;
}

QCoro::Task<> ServerManagerImpl::reprobe()
{
    QCoro::Task<> starting = start();
    co_await std::move(starting);
}

void ServerManagerImpl::onMessage(const PortMessage& message)
{
    if (const auto* port = std::any_cast<SendPort>(&message)) {
        workerPort_ = *port;
        return;
    }
    if (const auto* status = std::any_cast<CheckServerResultMessage>(&message)) {
        takeStatus(*status);
        ready_.complete();
        return;
    }
    onFinish(message);
}

void ServerManagerImpl::onFinish(const PortMessage& message)
{
    if (const auto* success = std::any_cast<WorkerTaskSuccess>(&message)) {
        const auto pending = pendingTasks_.find(success->id);
        if (pending != pendingTasks_.end()) {
            const std::shared_ptr<Completer<std::any>> completer = pending->second;
            pendingTasks_.erase(pending);
            completer->complete(success->result);
        }
        return;
    }
    if (const auto* failure = std::any_cast<WorkerTaskError>(&message)) {
        const auto pending = pendingTasks_.find(failure->id);
        if (pending != pendingTasks_.end()) {
            const std::shared_ptr<Completer<std::any>> completer = pending->second;
            pendingTasks_.erase(pending);
            completer->completeError(std::make_exception_ptr(WorkerTaskFailure(failure->error, failure->stackTrace)));
        }
    }
}
