#pragma once

#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_system_status.h"
#include "nas_sdk/util/activity_counter.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

// The device-status controller of the home window: on registration it fetches the device's
// user list and its system status.
class DeviceSdk final : public QObject {
    Q_OBJECT

public:
    // The one model that hosts the office suite.
    static inline const QString dockerModel = QStringLiteral("Dravik 1");
    // The dual-port model, reset from its settings rather than with its buttons.
    static inline const QString dualPortModel = QStringLiteral("Dravik 1 PRO");

    explicit DeviceSdk(QObject* parent = nullptr);

    void onInit();
    // Fetches the user list and the system status; a failure keeps what was loaded (and is logged).
    QCoro::Task<> load();

    // The last status the device sent; none until one arrived.
    ObservableValue<std::optional<SdkSystemStatus>> systemStatus {std::nullopt, this};
    // The loaded status names the model that hosts the office suite.
    bool isSupportDocker() const;
    // The loaded status names the dual-port model; false until a status arrived.
    bool isDualPortModel() const;

    // No load runs.
    bool isIdle() const { return activity_.isIdle(); }

private:
    ActivityCounter activity_;
};
