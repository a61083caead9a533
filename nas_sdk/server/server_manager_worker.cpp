/*
 * Turns events on the server manager's own thread into probe sets and status messages. A changed
 * user row or connectivity starts a set; state change events make updateServerStatus() recompute
 * the three status fields, which are broadcast only when one differs. Client tasks enter through
 * onMessage(), run in a handle() overload and are answered under their id. Shutdown has an order:
 * drainCurrent() stops the triggers and waits for running work, then the destructor fails the
 * tasks still open.
 */
#include "nas_sdk/server/server_manager_worker.h"

#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/server/network_manager.h"
#include "nas_sdk/server/server_user_refresh.h"
#include "nas_sdk/util/uuid.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/request_dispatch.h"
#include "nas_sdk/worker/typed_port.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>


ServerManagerWorker::ServerManagerWorker(const SendPort& uiClientPort)
    : workerId_(Uuid::v4())
    , receivePort_([this](const PortMessage& message) { onMessage(message); })
{
    PortRegistry::remove(ServerManagerPorts::serverManager);
    PortRegistry::registerPort(ServerManagerPorts::serverManager, receivePort_.sendPort());
    listeners_[workerId_] = uiClientPort;
    sendAs<ServerManagerClientMessage>(uiClientPort, receivePort_.sendPort());
    // These values equal the initial fields of the base class. updateServerStatus() compares with
    // those fields, so what the client was told and what counts as unchanged agree from the start.
    sendAs<ServerManagerClientMessage>(
        uiClientPort, CheckServerResultMessage {std::nullopt, ServerConnectivity::wan, ServerDisconnectType::none});
    initialize();
}

ServerManagerWorker::~ServerManagerWorker()
{
    // Done in the destructor's body, while listeners_ still exists, because the callbacks send
    // their errors through it.
    inFlight_->failAll(QStringLiteral("the server manager worker has ended"));
    // Only this worker's own port is removed; a newer manager may have taken the name.
    PortRegistry::removeIfRegistered(ServerManagerPorts::serverManager, receivePort_.sendPort());
}

void ServerManagerWorker::initialize()
{
    // Every commit to the user table delivers the row again; only a different row (another
    // user, sign-out, a changed record) starts a probe set.
    userWatch_ = database().userDao().watchUserInfo(
        skipUnchanged<UserDao::CurrentUser>([this](const DbResult<UserDao::CurrentUser>& row) {
            if (!row) {
                Log::e(QStringLiteral("server manager: the current user cannot be read: ") + row.error().toString());
                return;
            }
            startProbeSet();
        }));

    if (const std::shared_ptr<NetworkManager> networkManager = NetworkManager::instance()) {
        // The context object is the network manager, as this class is no QObject. Qt therefore
        // does not end the connection together with this object; quiesce() disconnects it.
        connectivityChanges_ = QObject::connect(networkManager.get(), &NetworkManager::connectivityChanged,
            networkManager.get(), [this](NetworkConnectivity connectivity) {
                // lastConnectivity_ starts empty, so the first report starts a set whatever it
                // says. Reports A, A, B start two sets; the repeated A starts none.
                if (lastConnectivity_ == connectivity) {
                    return;
                }
                lastConnectivity_ = connectivity;
                startProbeSet();
            });
    }

    stateChanges_ = NasEventBus::on<ServerStateChangeEvent>([this](const ServerStateChangeEvent&) { updateServerStatus(); });

    refreshTimer_ = WorkerContext::current().clock().periodic(userInfoRefreshInterval, [this] { updateUserInfo(); });
}

void ServerManagerWorker::quiesce()
{
    userWatch_.cancel();
    QObject::disconnect(connectivityChanges_);
    stateChanges_ = NasEventSubscription();
    refreshTimer_.reset();
    // The probes and the refresh in flight end now, as failures, instead of waiting for a
    // device that may never answer.
    NasHttpClient::current()->close();
}

void ServerManagerWorker::drainCurrent(std::chrono::milliseconds limit)
{
    // The local pointer keeps the manager alive while the loop below runs.
    const std::shared_ptr<ServerManagerWorker> manager = WorkerContext::current().instances().find<ServerManagerWorker>();
    if (!manager) {
        return;
    }
    manager->quiesce();
    // A loop of its own (not processEvents), so that the answers posted while it runs are
    // delivered in it too.
    const QDeadlineTimer deadline(limit);
    QEventLoop loop;
    QTimer poll;
    // The loop ends at the first tick that finds the manager idle or the limit passed, so work
    // that never ends cannot hold the thread here.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (manager->isIdle() || deadline.hasExpired()) {
            loop.quit();
        }
    });
    poll.start(5);
    if (!manager->isIdle()) {
        loop.exec();
    }
    if (!manager->isIdle()) {
        Log::i(QStringLiteral("server manager: work still running at the end of its worker"));
    }
}

QCoro::Task<> ServerManagerWorker::startProbeSet()
{
    QCoro::Task<> probing = start();
    co_await std::move(probing);
}

QCoro::Task<std::optional<QUrl>> ServerManagerWorker::updateServerStatus()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const ActivityCounter::Ticket busy = activity_.enter();
    QCoro::Task<std::shared_ptr<ServerConfig>> choosing = getCurrentConfig();
    const std::shared_ptr<ServerConfig> config = co_await std::move(choosing);
    if (!alive) {
        co_return std::nullopt;
    }

    // From here to the sending nothing suspends, so overlapping calls cannot mix their fields, and
    // several changes go out as one message.
    bool changed = false;
    // Without a set that counts, for example when nobody is signed in, the status falls back to
    // its initial values: wan, none and no address.
    const ServerConnectivity connectivity = config ? config->serverConnectivity() : ServerConnectivity::wan;
    if (connectivity != connectivity_) {
        connectivity_ = connectivity;
        changed = true;
    }
    const ServerDisconnectType disconnectType = config ? config->serverDisconnectType() : ServerDisconnectType::none;
    if (disconnectType != disconnectType_) {
        disconnectType_ = disconnectType;
        changed = true;
    }
    std::optional<QUrl> address;
    if (config) {
        if (const std::shared_ptr<Server> chosen = config->current()) {
            address = chosen->uri();
        }
    }
    if (address != direct_) {
        direct_ = address;
        changed = true;
    }
    if (changed) {
        sendStatusToAllListener();
    }
    // The address is given even when nothing changed. A changed status has been sent by now, so it
    // leaves before the reply to a GetDirect.
    std::optional<QUrl> current = direct_;
    co_return current;
}

QCoro::Task<> ServerManagerWorker::updateUserInfo()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    // Copied, as direct_ may change while the refresh waits. A record stored with changes comes
    // back through userWatch_, which starts the probe set.
    std::optional<QUrl> current = direct_;
    QCoro::Task<> refreshing = ServerUserRefresh::run(std::move(current));
    co_await std::move(refreshing);
}

void ServerManagerWorker::onMessage(const PortMessage& message)
{
    visitAs<ServerManagerWorkerMessage>(message, Overloaded {
        [this](const IsolateRegisterListener& registration) {
            listeners_[registration.id] = registration.sendPort;
            // Broadcasts come only with a change, so a newcomer is told the present status at
            // once.
            sendAs<ServerManagerClientMessage>(registration.sendPort, status());
        },
        [this](const WorkerTask<ServerManagerRequests>& task) { answerTask(task); },
    });
}

QCoro::Task<Nothing> ServerManagerWorker::handle(CheckServerConfigMessage)
{
    QCoro::Task<> probing = start();
    co_await std::move(probing);
    co_return Nothing();
}

QCoro::Task<std::optional<QUrl>> ServerManagerWorker::handle(GetDirect)
{
    QCoro::Task<std::optional<QUrl>> updating = updateServerStatus();
    std::optional<QUrl> address = co_await std::move(updating);
    co_return address;
}

// The task is taken by value, because the message it came in may be gone once this coroutine
// suspends.
QCoro::Task<> ServerManagerWorker::answerTask(WorkerTask<ServerManagerRequests> task)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const ActivityCounter::Ticket busy = activity_.enter();
    QCoro::Task<ServerManagerReplies> answering = dispatchRequest<ServerManagerRequests>(
        [this](auto request) { return handle(std::move(request)); }, std::move(task.message));
    QCoro::Task<WorkerAnswer<ServerManagerReplies>> outcome = answerOf<ServerManagerReplies>(
        task.id, std::move(answering), QStringLiteral("ServerManagerWorker::answerTask"));
    // Should the manager end first, its destructor has this callback called, so that the client's
    // wait ends with an error.
    const quint64 key = inFlight_->begin([this, id = task.id](const QString& error) {
        sendToAllListeners(WorkerTaskError {id, error, QStringLiteral("ServerManagerWorker::answerTask")});
    });
    const WorkerAnswer<ServerManagerReplies> answer = co_await std::move(outcome);
    if (!alive) {
        // Answered with an error when the manager ended.
        co_return;
    }
    // Taken off the list before the answer goes out; left there, the task would be answered a
    // second time, with an error, when the manager ends.
    inFlight_->finish(key);
    // Every listener hears every answer; each client keeps only its own task ids.
    std::visit([this](const auto& message) { sendToAllListeners(message); }, answer);
}

CheckServerResultMessage ServerManagerWorker::status() const
{
    return CheckServerResultMessage {direct_, connectivity_, disconnectType_};
}

void ServerManagerWorker::sendStatusToAllListener() const
{
    sendToAllListeners(status());
}
