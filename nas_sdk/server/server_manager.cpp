/*
 * Gives a worker its client to the server manager worker. The UI worker's client starts that
 * worker on a thread of its own and is sent its port; a client elsewhere looks the port up in the
 * registry and registers as a listener. Requests leave through send() under a fresh id and their
 * answers return through onMessage(), which settles the waiting future. Status messages replace
 * the stored address and are signalled. While workerPort_ is empty, send() refuses requests and
 * currentAddress() gives what was last learnt.
 */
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
#include "nas_sdk/worker/typed_port.h"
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
    // The manager comes before the client: its constructor registers the port that the client's
    // constructor looks up on this thread. The other way round the client would find no port, and
    // none is sent to it later.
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
    // Emitted after the three fields are stored, so a slot that reads connectivity() sees the same
    // status. A status without an address reaches slots as the default origin, not as an empty
    // URL.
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
    , pending_(&Uuid::v4)
    , receivePort_([this](const PortMessage& message) { onMessage(message); })
{
    if (!WorkerContext::current().isUiWorker()) {
        // A worker found here answers the registration with its current status. With none found
        // the client still counts as ready, and send() refuses its requests.
        workerPort_ = PortRegistry::lookup(ServerManagerPorts::serverManager);
        if (workerPort_) {
            sendAs<ServerManagerWorkerMessage>(*workerPort_, IsolateRegisterListener {clientId_, receivePort_.sendPort()});
        }
        ready_.complete();
        return;
    }
    const std::optional<PlatformToken> token = PlatformToken::current();
    const SendPort clientPort = receivePort_.sendPort();
    workerThread_ = std::make_unique<WorkerThread>(QString(), [token, clientPort, prepareWorker = std::move(prepareWorker)] {
        buildWorkerSide(token, clientPort, prepareWorker);
    });
    // After a failed start no port arrives: requests stay refused, and ready_ is completed only by
    // the timer of ensureInitialized().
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
        // Shared with the closure, which may still run after the wait below has given up.
        auto drained = std::make_shared<std::promise<void>>();
        std::future<void> done = drained->get_future();
        if (workerThread_->invoke([drained] {
                ServerManagerWorker::drainCurrent(drainLimit);
                drained->set_value();
            })) {
            // Waits 3000 + 1000 = 4000 ms at most: the drain has its own limit of 3000 ms, and the
            // extra second lets it report back.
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
    // The timer is made once, so further calls share the first deadline. The error is logged only
    // when the timer itself completes ready_, not when a status came first.
    if (!ready_.isCompleted() && !readyTimer_) {
        readyTimer_ = WorkerContext::current().clock().singleShot(readyTimeout, [this] {
            if (ready_.complete()) {
                Log::e(QStringLiteral("server manager: no status from its worker; going on with the default origin"));
            }
        });
    }
    co_await ready_.future();
}

QFuture<AskResult<ServerManagerReplies>> ServerManagerImpl::send(ServerManagerRequests request)
{
    if (!workerPort_) {
        Completer<AskResult<ServerManagerReplies>> refused;
        refused.complete(AskError {AskError::Kind::unavailable, QStringLiteral("server manager not found"), {}});
        return refused.future();
    }
    auto [id, answer] = pending_.add();
    const WorkerTask<ServerManagerRequests> task {id, std::move(request), receivePort_.sendPort()};
    // The id is already pending when the task leaves. A task that could not be sent brings no
    // answer, so its entry is failed here, or the caller would wait without end.
    if (!sendAs<ServerManagerWorkerMessage>(*workerPort_, task)) {
        pending_.fail(id, AskError {AskError::Kind::unavailable, QStringLiteral("the server manager has ended"), {}});
    }
    return answer;
}

QCoro::Task<std::optional<QUrl>> ServerManagerImpl::askDirect()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    QCoro::Task<std::optional<QUrl>> asking = ask(GetDirect {});
    std::optional<QUrl> address = co_await std::move(asking);
    // The client may have been destroyed during the wait, and setDirect() must not run then; the
    // exception ends the coroutine without touching the object.
    if (!alive) {
        throw std::runtime_error("the server manager client has ended");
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
    // The failure may be the end of this client itself, and then the address last learnt can no
    // longer be read.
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
    QCoro::Task<Nothing> probing = ask(CheckServerConfigMessage {});
    co_await std::move(probing);
}

QCoro::Task<> ServerManagerImpl::reprobe()
{
    QCoro::Task<> starting = start();
    co_await std::move(starting);
}

void ServerManagerImpl::onMessage(const PortMessage& message)
{
    // In the UI worker the port is sent before the first status, so a client made ready by a
    // status can already send requests.
    visitAs<ServerManagerClientMessage>(message, Overloaded {
        [this](const SendPort& port) { workerPort_ = port; },
        [this](const CheckServerResultMessage& status) {
            takeStatus(status);
            ready_.complete();
        },
        // Answers to tasks another client is waiting for are not found here and are dropped.
        [this](const WorkerTaskSuccess<ServerManagerReplies>& success) { pending_.resolve(success.id, success.result); },
        [this](const WorkerTaskError& failure) {
            pending_.fail(failure.id, AskError {AskError::Kind::failed, failure.error, failure.stackTrace});
        },
    });
}
