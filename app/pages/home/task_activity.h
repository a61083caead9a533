#pragma once

#include "nas_core/state/observable_value.h"

#include <QObject>

// Whether transfers or device file operations are running, for the task row's spinner: the home
// window keeps it in step with TaskSdk and TaskFileOptSdk.
class TaskActivity final : public QObject {
    Q_OBJECT

public:
    explicit TaskActivity(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // The transfer services run a job.
    ObservableValue<bool> transfersRunning {false, this};
    // The device runs a file operation of this client.
    ObservableValue<bool> fileOperationsRunning {false, this};

    bool isBusy() const { return transfersRunning.value() || fileOperationsRunning.value(); }
};
