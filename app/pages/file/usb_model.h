#pragma once

#include "nas_core/state/observable_list.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_storage_records.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QObject>

// The USB disks attached to the device and their mounted partitions, for the file pages, the
// folder chooser and the device pages; one instance in the controller registry, shared by all.
//
// Loads may overlap (two folder views load at once): only the newest load's answer is applied,
// so both lists always hold one answer of the device. Until it arrives the lists keep the
// previous answer. UI thread only.
class UsbModel final : public QObject {
    Q_OBJECT

public:
    explicit UsbModel(QObject* parent = nullptr);

    // Reads "/usb/getUSBInfo": a disk per entry of `usbInfo`, in the answer's order, and the
    // mounted partitions of all of them, disk by disk, each carrying its disk's `model`, `slot`,
    // `disk_type` and `isUsbFile` true. A failed answer empties both lists; nothing is shown.
    QCoro::Task<> loadData();

    ObservableList<SdkFileUsbPart> usbPartList {this};
    ObservableList<SdkFileUsbChildInfo> externalChildList {this};
    ObservableValue<bool> isLoading {true, this};

private:
    LifeGuard guard_;
    quint64 loadsStarted_ = 0;
};
