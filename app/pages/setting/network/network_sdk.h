#pragma once

#include "app/pages/setting/network/network_port.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/util/activity_counter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class DeviceSdk;
class ServerManager;
class UserRepository;

// The network page's controller: the wired ports and the Wi-Fi as last read, a poll while the
// page is shown (first read 2 s after it starts, then 4 s after the end of each read, one read
// at a time), and the administrator's switch between single ports and bond mode 6. The switch
// is sent once; while it runs `isSwitching` is true, and it always ends: when the server is
// reachable again, on a refusal (which reads again and restarts the poll), or after a bounded
// wait. An unanswered switch call waits like an accepted one. Each status message of the server
// manager that finds the device reachable counts as serverReachable(). UI thread only.
class NetworkSdk final : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<UserRepository> users;
        std::shared_ptr<DeviceSdk> deviceSdk;    // null: a single-port model
        Clock* clock = nullptr;                  // null: the worker's
        std::chrono::milliseconds switchBound {std::chrono::seconds(90)};
        ServerManager* status = nullptr;          // its status stream; null: none is heard
    };

    enum class SwitchEnd {
        reached,  // the device answered again
        refused,  // the device refused the switch
        timedOut, // the device was not found again within the bound
    };
    Q_ENUM(SwitchEnd)

    static constexpr std::chrono::milliseconds firstReadDelay {2'000};
    static constexpr std::chrono::milliseconds readGap {4'000};

    explicit NetworkSdk(Services services, QObject* parent = nullptr);
    ~NetworkSdk() override;

    // One read of the configuration; nobody signed in stops the poll.
    QCoro::Task<> load();
    // A read with `isLoading` set around it.
    QCoro::Task<> loadData();
    // Arms the poll unless it is stopped, armed or reading.
    void startPolling();
    void stopTimer();
    // Leaves the stopped state (then startPolling() arms the poll again).
    void reset();
    bool isPolling() const;
    // The page shown or hidden: while hidden nothing is read and the poll stays off.
    void setShown(bool shown);

    // Whether the switch can be offered: the administrator on the dual-port model.
    bool canSwitchMode() const;
    // Switches to normal mode (true) or bond mode 6 (false); false when nothing was sent (the
    // mode is the current one, a switch runs, or the user may not switch).
    QCoro::Task<bool> switchNetworkMode(bool normal);
    // The server manager reports the device reachable (again): ends a running switch, or reads
    // at once (unless a read is in flight) and polls again.
    void serverReachable();

    ObservableValue<QList<NetworkPort>> wiredList {{}, this};
    ObservableValue<std::optional<NetworkPort>> wlanInfo {std::nullopt, this};
    ObservableValue<bool> orderNormal {true, this};
    ObservableValue<bool> isLoading {true, this};
    ObservableValue<bool> isConnectSingleNetPort {false, this};
    ObservableValue<bool> isSwitching {false, this};

    bool isIdle() const { return activity_.isIdle(); }
    int readsStarted() const { return readsStarted_; }

Q_SIGNALS:
    // A read failed after one that did not (one per failure streak), with the text to show.
    void readFailed(const QString& errorText);
    void switchEnded(NetworkSdk::SwitchEnd end);

private:
    Clock& clock() const;
    bool isDualPort() const;
    void armRead(std::chrono::milliseconds delay);
    QCoro::Task<> pollOnce();
    QCoro::Task<> readNow();
    void takeServerStatus();
    void endSwitch(SwitchEnd end);
    void noteFailure(const QString& text);

    Services services_;
    std::unique_ptr<ClockTimer> pollTimer_;
    std::unique_ptr<ClockTimer> switchTimer_;
    bool isStopped_ = false;
    bool hidden_ = false;
    bool reading_ = false;
    bool failing_ = false;
    int readsStarted_ = 0;
    ActivityCounter activity_;
};
