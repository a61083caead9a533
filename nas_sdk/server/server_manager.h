#pragma once

#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/server/app_lifecycle_state.h"
#include "nas_sdk/server/server_manager_messages.h"
#include "nas_sdk/server/server_status.h"
#include "nas_sdk/util/completer.h"
#include "nas_sdk/util/life_guard.h"
#include "nas_sdk/worker/message_traits.h"
#include "nas_sdk/worker/pending_replies.h"
#include "nas_sdk/worker/port.h"
#include "nas_sdk/worker/worker_errors.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class ClockTimer;
class WorkerThread;

// The server manager as every worker sees it: the device's current address learnt from the
// server manager worker, a signal on every status message, and the ways to ask the worker for
// a fresh address or a new probe. One per worker (ServerManager::instance()); it is also the
// worker's ServerManagerClient, through which the shared HTTP client asks for the address.
class ServerManager : public QObject, public ServerManagerClient {
    Q_OBJECT

public:
    // The calling worker's server manager; none when the worker's client is not one (a test's
    // fixed client).
    static std::shared_ptr<ServerManager> instance();

    // The address last learnt, or the worker's default origin when none is known.
    QUrl direct() const;
    const std::optional<QUrl>& knownDirect() const { return direct_; }
    ServerConnectivity connectivity() const { return connectivity_; }
    ServerDisconnectType disconnectType() const { return disconnectType_; }

    // Asks the worker to recompute the status; stores and gives its address, or the default
    // origin when it has none. Fails when this worker found no server manager.
    virtual QCoro::Task<QUrl> directUri() = 0;
    // Asks the worker for a new probe set and completes when it has ended; without a worker
    // port, completes at once.
    virtual QCoro::Task<> start() = 0;

    // A resumed application starts a probe set; other states change nothing.
    void didChangeAppLifecycleState(AppLifecycleState state);

signals:
    // The status stream: direct() after every status message, changed or not.
    void serverStatus(const QUrl& direct);

protected:
    ServerManager() = default;
    // Stores a status message and emits it.
    void takeStatus(const CheckServerResultMessage& status);
    void setDirect(std::optional<QUrl> direct) { direct_ = std::move(direct); }

private:
    std::optional<QUrl> direct_;
    ServerConnectivity connectivity_ = ServerConnectivity::none;
    ServerDisconnectType disconnectType_ = ServerDisconnectType::none;
};

// The client of the server manager worker. In the UI worker its construction starts the worker;
// in any other worker it registers with the running one (found under "_ServerManagerSendPort").
class ServerManagerImpl final : public ServerManager {
    Q_OBJECT

public:
    // How long the UI worker waits at start-up for the worker's first status before it goes on
    // with the default origin.
    static constexpr std::chrono::milliseconds readyTimeout {10000};
    // How long the end of the client waits for the worker's running work.
    static constexpr std::chrono::milliseconds drainLimit {3000};

    // `prepareWorker` runs on the new server manager worker before anything else (tests install
    // their settings, clock and connectivity there); UI worker only.
    explicit ServerManagerImpl(std::function<void()> prepareWorker = {});
    ~ServerManagerImpl() override;

    // Completes when the client can talk to the worker: in the UI worker when the worker's first
    // status arrived, or after readyTimeout (logged) when none arrives; elsewhere at once.
    QCoro::Task<> ensureInitialized();
    bool isReady() const;

    QCoro::Task<QUrl> directUri() override;
    QCoro::Task<> start() override;

    // The seam of the shared HTTP client: the worker's fresh address, or none (also when no
    // worker can be asked, or the asking fails).
    QCoro::Task<std::optional<QUrl>> currentAddress() override;
    QCoro::Task<> reprobe() override;

    // Sends one request to the worker and gives its reply. Fails with AssertionError "server
    // manager not found" without a worker port, with WorkerTaskFailure when the worker raised
    // an error or this client ended first. Await it in a statement of its own.
    template <RequestIn<ServerManagerRequests> R>
    QCoro::Task<typename R::Reply> ask(R request)
    {
        // This object is touched only here, before anything is awaited.
        QFuture<AskResult<ServerManagerReplies>> answer = send(ServerManagerRequests(std::move(request)));
        return replyOf<typename R::Reply>(std::move(answer));
    }

    bool hasWorkerPort() const { return workerPort_.has_value(); }
    std::size_t pendingTaskCount() const { return pending_.size(); }

private:
    void onMessage(const PortMessage& message);
    QFuture<AskResult<ServerManagerReplies>> send(ServerManagerRequests request);
    QCoro::Task<std::optional<QUrl>> askDirect();

    template <class Reply>
    static QCoro::Task<Reply> replyOf(QFuture<AskResult<ServerManagerReplies>> answer)
    {
        AskResult<ServerManagerReplies> outcome = co_await answer;
        if (!outcome) {
            throwAskError(outcome.error());
        }
        co_return std::get<Reply>(std::move(outcome).value());
    }

    QString clientId_;
    PendingReplies<ServerManagerReplies, QString> pending_;
    ReceivePort receivePort_;
    std::optional<SendPort> workerPort_;
    Completer<void> ready_;
    std::unique_ptr<ClockTimer> readyTimer_;
    std::unique_ptr<WorkerThread> workerThread_;
    // Coroutines of this object check it after each suspension: the object may be gone.
    LifeGuard guard_;
};
