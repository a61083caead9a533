#pragma once

#include "nas_sdk/struct/sdk_storage_records.h"

#include <QFrame>
#include <QWidget>

#include <memory>

class QGridLayout;
class UsbModel;

// One mounted partition of an attached disk: its name, used share ring, used and total amounts
// and its kind (and slot, when not on USB).
class DeviceExternalCard final : public QFrame {
    Q_OBJECT

public:
    static constexpr int cardHeight = 180;

    explicit DeviceExternalCard(const SdkFileUsbPart& partition, QWidget* parent = nullptr);
};

// The mounted partitions of the attached disks, two cards to a row; follows the USB model.
class DeviceExternalListWidget final : public QWidget {
    Q_OBJECT

public:
    explicit DeviceExternalListWidget(std::shared_ptr<UsbModel> usb, QWidget* parent = nullptr);

    QList<DeviceExternalCard*> cards() const { return cards_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    std::shared_ptr<UsbModel> usb_;
    QGridLayout* grid_;
    QList<DeviceExternalCard*> cards_;
};
