#pragma once

#include "app/pages/setting/device/device_control_controller.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The device control tab: a power-off card and a restart card, each with its red button. Taps
// while one of them runs are ignored; the outcome's toast is asked of the page.
class DeviceControlWidget final : public QWidget {
    Q_OBJECT

public:
    explicit DeviceControlWidget(DeviceControlController::Services services, QWidget* parent = nullptr);

    DeviceControlController& controller() { return controller_; }
    QPushButton* powerOffButton() const { return powerOff_; }
    QPushButton* restartButton() const { return restart_; }

signals:
    void toastRequested(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void showOutcome(DeviceControlController::Action action, const DeviceControlOutcome& outcome);

    DeviceControlController controller_;
    QLabel* powerTitle_;
    QLabel* powerNote_;
    QPushButton* powerOff_;
    QLabel* restartTitle_;
    QPushButton* restart_;
};
