#pragma once

#include "nas_core/state/observable_value.h"

#include <QObject>
#include <QString>

#include <memory>

class UsbModel;

// The state of one opening of the folder chooser: the folder the user stands in ("/" at first)
// and the USB disks whose labels name the disks' folders. Each opening has its own.
class FileChooseController final : public QObject {
    Q_OBJECT

public:
    explicit FileChooseController(std::shared_ptr<UsbModel> disks, QObject* parent = nullptr)
        : QObject(parent)
        , usbModel(std::move(disks))
    {
    }

    const std::shared_ptr<UsbModel> usbModel; // null: the disks keep the device's names
    ObservableValue<QString> currentPath {QStringLiteral("/"), this};
};
