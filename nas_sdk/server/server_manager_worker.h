#pragma once

#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/event_bus/nas_event_subscription.h"
#include "nas_sdk/server/server_manager_base.h"
#include "nas_sdk/server/server_manager_messages.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/worker/port.h"
#include "nas_sdk/worker/tasks_in_flight.h"
#include "nas_sdk/worker/typed_port.h"
#include "nas_sdk/worker/worker_messages.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <variant>

// The server manager on its own worker: it keeps the probe sets, decides when a new one starts
// and tells every listening client the current status.
//
// A probe set starts whenever the watched current user row changes, whenever this worker's
// connectivity manager reports a different connectivity, and on a client's request. Every ended
// probe recomputes the status. Every 25 s the current user's record is refreshed from the device;
// a record equal to the stored one changes nothing and so starts no probe.
class ServerManagerWorker final : public ServerManagerBaseImpl {
public:
    static constexpr std::chrono::milliseconds userInfoRefreshInterval {25000};

    // Registers the worker's port as "_ServerManagerSendPort", adds the UI worker's client port
    // as the first listener, sends it the worker's port and the initial status (none, wan, none),
    // then subscribes to the triggers.
    explicit ServerManagerWorker(const SendPort& uiClientPort);
    ServerManagerWorker(const ServerManagerWorker&) = delete;
    ServerManagerWorker& operator=(const ServerManagerWorker&) = delete;
    ~ServerManagerWorker() override;

    // Recomputes the address, connectivity and disconnect type from the probe set that counts;
    // sends the status to every listener when one of them changed; gives the address.
    QCoro::Task<std::optional<QUrl>> updateServerStatus();

    // Refreshes the current user's record from the device at the current address (or the
    // default origin) and stores it when the answer succeeds. Never throws; failures are logged.
    QCoro::Task<> updateUserInfo();

    std::size_t listenerCount() const { return listeners_.size(); }

    // Ends the triggers (watch, connectivity, state changes, the refresh timer) and closes this
    // worker's HTTP client: no new work starts, and the probes and the refresh in flight end at
    // once as failures.
    void quiesce();
    // On the server manager worker, before it ends: quiesces its manager and runs the event
    // loop until the running work has finished, at most `limit`, so that no operation is left
    // suspended for good.
    static void drainCurrent(std::chrono::milliseconds limit);

private:
    void initialize();
    void onMessage(const PortMessage& message);
    QCoro::Task<> answerTask(WorkerTask<ServerManagerRequests> task);
    QCoro::Task<Nothing> handle(CheckServerConfigMessage request);
    QCoro::Task<std::optional<QUrl>> handle(GetDirect request);
    QCoro::Task<> startProbeSet();
    void sendStatusToAllListener() const;
    template <class Message>
    void sendToAllListeners(const Message& message) const
    {
        for (const auto& [id, port] : listeners_) {
            sendAs<ServerManagerClientMessage>(port, message);
        }
    }
    CheckServerResultMessage status() const;

    QString workerId_;
    std::map<QString, SendPort> listeners_;
    ReceivePort receivePort_;
    std::optional<NetworkConnectivity> lastConnectivity_;

    WatchSubscription userWatch_;
    NasEventSubscription stateChanges_;
    QMetaObject::Connection connectivityChanges_;
    std::unique_ptr<ClockTimer> refreshTimer_;
    // The tasks being answered; those left when the worker's manager ends are answered with an
    // error to every listener.
    std::shared_ptr<TasksInFlight> inFlight_ = std::make_shared<TasksInFlight>();
};
