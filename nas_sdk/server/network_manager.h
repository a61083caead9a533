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

// From the UI worker's connectivity manager to those of other workers: the computer's links
// after a change, and in reply to a registration.
struct NetworkChangeMessage {
    QList<LinkKind> results;
};

// One worker's connectivity manager: tells offline, mobile link and other networks apart for the
// computer, and signals changes. Each worker has one (NetworkManager::instance()); it also serves
// as the worker's NetworkConnectivitySource, consulted by the shared HTTP client after a failure.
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
    // mobile when connectiveMobile(), wifi for any other connective() link (wired included), none
    // when not connective().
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
