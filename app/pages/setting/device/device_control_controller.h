#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// How a restart or a power-off ended.
struct DeviceControlOutcome {
    enum class Kind {
        done,      // the device took it
        refused,   // the device refused or did not answer; `errorText` says why
        cancelled, // the confirmation was not given; nothing was sent
        ignored,   // another restart or power-off was under way
    };
    Kind kind = Kind::ignored;
    QString errorText;
};

// The device control tab's rules: a restart or a power-off goes out only after its confirmation,
// once, and not while another one runs. The power-off's confirmation says that the device cannot
// be started remotely; only a power-off the device took signs out (the one sign-out sequence).
// UI thread only.
class DeviceControlController final : public QObject {
    Q_OBJECT

public:
    enum class Action { restart, powerOff };
    Q_ENUM(Action)

    struct Services {
        // Asks the user; only true is consent.
        std::function<QCoro::Task<std::optional<bool>>(QString title, QString message)> confirm;
        // Starts the sign-out sequence (not awaited).
        std::function<void()> signOut;
    };
    // The kit's confirmation dialog; no sign-out (a page hands its own).
    static Services defaultServices();

    explicit DeviceControlController(Services services, QObject* parent = nullptr);

    QCoro::Task<DeviceControlOutcome> restart();
    QCoro::Task<DeviceControlOutcome> powerOff();
    bool isBusy() const { return busy_; }

Q_SIGNALS:
    void finished(DeviceControlController::Action action, const DeviceControlOutcome& outcome);

private:
    QCoro::Task<DeviceControlOutcome> run(Action action);

    Services services_;
    bool busy_ = false;
};

Q_DECLARE_METATYPE(DeviceControlOutcome)
