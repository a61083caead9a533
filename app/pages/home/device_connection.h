#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_core/state/observable_value.h"
#include "nas_sdk/server/server_status.h"
#include "nas_sdk/util/activity_counter.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class ClockTimer;
class ServerManager;

// Whether the home window's device can be reached, for its connection bar. Two sources decide:
// the server manager's status stream (where the path to the device fails, after each of its
// probes) and a check of our own, a light request to the device at start, on every status
// message and every checkPeriod. The server manager keeps its last good choice in force while a
// new probe set reaches nothing, so without the check a device that stops mid-session (or is
// down at start) would go unnoticed. A request that gets any answer counts as reached; only a
// failure on the way (refused, timed out, no network) does not.
class DeviceConnection final : public QObject {
    Q_OBJECT

public:
    enum class State {
        reachable,
        deviceUnreachable, // the device does not answer
        computerOffline,   // this computer has no network
    };

    static constexpr std::chrono::seconds checkPeriod {10};

    struct Services {
        // The status stream; none where the worker has no server manager (tests).
        ServerManager* status = nullptr;
        // One check of the device; by default the device's system status.
        std::function<QCoro::Task<State>()> check;
    };

    explicit DeviceConnection(Services services, QObject* parent = nullptr);
    ~DeviceConnection() override;

    // The first check at once, then one every checkPeriod of the worker's clock.
    void start();

    ObservableValue<State> state {State::reachable, this};

    // A status message of the stream.
    void takeStatus(ServerDisconnectType type);
    // Checks now unless a check runs already.
    void checkNow();
    // No check runs.
    bool isIdle() const { return activity_.isIdle(); }

    // The default check: the device's system status.
    static QCoro::Task<State> askDevice();

private:
    QCoro::Task<> runCheck();
    void publish();

    Services services_;
    QPointer<ServerManager> stream_;
    ServerDisconnectType streamType_ = ServerDisconnectType::none;
    State checked_ = State::reachable;
    std::unique_ptr<ClockTimer> timer_;
    ActivityCounter activity_;
};

// "reachable", "deviceUnreachable", "computerOffline".
QString toString(DeviceConnection::State state);
