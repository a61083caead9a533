#pragma once

#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_storage_records.h"
#include "nas_sdk/util/activity_counter.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

// The USB disks attached to the device, for the file pages: the partitions of every attached
// device, in the device's order.
class UsbModel final : public QObject {
    Q_OBJECT

public:
    explicit UsbModel(QObject* parent = nullptr);

    // Reads the partitions; an error is logged and leaves the list empty.
    QCoro::Task<> loadData();

    ObservableValue<QList<SdkFileUsbPart>> list {{}, this};

    // No load runs.
    bool isIdle() const { return activity_.isIdle(); }

private:
    LifeGuard guard_;
    ActivityCounter activity_;
};
