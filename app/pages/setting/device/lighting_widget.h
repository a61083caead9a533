#pragma once

#include <QWidget>

#include <memory>

class DeviceSdk;
class QCheckBox;
class QLabel;

// The lighting tab: the disk and system lights' switch, always showing the device's held value;
// moving it asks for the opposite of that value (once at a time).
class LightingWidget final : public QWidget {
    Q_OBJECT

public:
    explicit LightingWidget(std::shared_ptr<DeviceSdk> device, QWidget* parent = nullptr);

    QCheckBox* lightSwitch() const { return switch_; }
    bool isChanging() const { return changing_; }

signals:
    void toastRequested(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showHeld();

    std::shared_ptr<DeviceSdk> device_;
    QLabel* caption_;
    QCheckBox* switch_;
    bool changing_ = false;
};
