#pragma once

#include <QFrame>

class QLabel;

// The pop-up of the "Create sync" button: send a folder of this device ("Standard folder") or
// receive one with a key ("Connection key or link"). It reports the choice; its opener closes it.
class DialogCreateSyncWidget : public QFrame {
    Q_OBJECT

public:
    explicit DialogCreateSyncWidget(QWidget* parent = nullptr);

Q_SIGNALS:
    void sendChosen();
    void receiveChosen();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* sendTitle_;
    QLabel* sendText_;
    QLabel* receiveTitle_;
    QLabel* receiveText_;
};
