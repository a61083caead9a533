#pragma once

#include <QAbstractButton>

// A switch that shows a flag and does not move by itself: a click reports the position asked
// for, and the switch turns only when its owner sets the flag.
class FlagSwitch final : public QAbstractButton {
    Q_OBJECT

public:
    explicit FlagSwitch(QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return on_; }
    QSize sizeHint() const override { return {40, 22}; }

Q_SIGNALS:
    void asked(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override { }

private:
    bool on_ = false;
};
