#pragma once

#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/server/connectivity_monitor.h"
#include "nas_sdk/worker/port.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>

// Sent by the UI worker's connectivity manager to the other workers' managers: the computer's
// links after a change (and in answer to a registration).
struct NetworkChangeMessage {
    QList<LinkKind> results;
};

// The connectivity manager of one worker: whether the computer is offline, on a mobile link or
// on another network, and a signal when that changes. Every worker has one
// (NetworkManager::instance()); it is also the worker's NetworkConnectivitySource, which the
// shared HTTP client asks after a failure.
class NetworkManager : public QObject, public NetworkConnectivitySource {
    Q_OBJECT

public:
    // The calling worker's manager; none when the worker's connectivity source is not one (a
    // test's fixed source).
    static std::shared_ptr<NetworkManager> instance();

    // Reads the computer's links now, stores them in results() and gives connectivity(); emits
    // nothing.
    QCoro::Task<NetworkConnectivity> checkConnectivity() override;

    // The links last known; [none] at first.
    const QList<LinkKind>& results() const { return results_; }
    // False only when results() is exactly [none].
    bool connective() const;
    // results() holds a mobile link.
    bool connectiveMobile() const;
    // none when not connective(), else mobile when connectiveMobile(), else wifi (wired and other
    // links read wifi too).
    NetworkConnectivity connectivity() const;

    static NetworkConnectivity connectivityOf(const QList<LinkKind>& links);

signals:
    // The connectivity stream: see NetworkManagerImpl for when it emits.
    void connectivityChanged(NetworkConnectivity connectivity);

protected:
    explicit NetworkManager(std::shared_ptr<ConnectivityMonitor> monitor);

    std::shared_ptr<ConnectivityMonitor> monitor_;
    QList<LinkKind> results_ {LinkKind::none};
};

// The connectivity manager over the process's platform monitor.
//
// In the UI worker it registers its port as "_NetworkManagerSendPort", follows the monitor's
// changes and, when the derived connectivity changes (not for wifi to wired, which both read
// wifi), emits it, publishes NetworkChangeEvent on the UI worker's bus and sends
// NetworkChangeMessage to every other worker's manager. In any other
// worker it registers with the UI worker's manager and, on each NetworkChangeMessage (the first
// answers the registration), stores the links and emits the derived connectivity, changed or not.
class NetworkManagerImpl final : public NetworkManager {
    Q_OBJECT

public:
    explicit NetworkManagerImpl(std::shared_ptr<ConnectivityMonitor> monitor);
    ~NetworkManagerImpl() override;

    // Whether this worker's manager found the UI worker's (always true in the UI worker).
    bool isRegistered() const { return uiWorker_ || uiPort_.has_value(); }

private:
    void onMessage(const PortMessage& message);
    void onLinksChanged(const QList<LinkKind>& links);

    bool uiWorker_ = false;
    QString clientId_;
    std::map<QString, SendPort> listeners_;
    std::optional<SendPort> uiPort_;
    ReceivePort receivePort_;
};
