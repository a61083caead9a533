#pragma once

#include "app/pages/setting/device/fan_mode_controller.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QRadioButton;

// The fan mode tab: a radio row per mode with its title and subtitle. Reads the speed when made.
class FanModeWidget final : public QWidget {
    Q_OBJECT

public:
    explicit FanModeWidget(QWidget* parent = nullptr);

    FanModeController& controller() { return controller_; }
    // The radio of a mode key, in table order.
    QList<QRadioButton*> radios() const { return radios_; }

signals:
    void toastRequested(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showCurrent();
    void retranslate();

    FanModeController controller_;
    QList<QRadioButton*> radios_;
    QList<QLabel*> subtitles_;
};
