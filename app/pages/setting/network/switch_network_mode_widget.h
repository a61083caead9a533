#pragma once

#include <QFrame>

class NetworkSdk;
class QLabel;
class QPushButton;

// The mode selector of the dual-port model: the current mode and a pop-up with both modes
// (the current one greyed). Choosing a mode only reports it; the page decides what follows.
class SwitchNetworkModeWidget final : public QFrame {
    Q_OBJECT

public:
    explicit SwitchNetworkModeWidget(NetworkSdk* sdk, QWidget* parent = nullptr);

    // The label of an entry of the pop-up: normal mode (true) or bond mode 6 (false).
    static QString getLabelName(bool normal);
    void openPopup();
    QWidget* popup() const { return popup_; }
    void retranslate();

Q_SIGNALS:
    void modeChosen(bool normal);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void follow();

    NetworkSdk* sdk_;
    QLabel* text_;
    QFrame* popup_ = nullptr;
    QList<QPushButton*> entries_;
};
