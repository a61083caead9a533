#pragma once

#include "app/pages/home/device_connection.h"

#include <QPointer>
#include <QWidget>

class QLabel;

// The home window's warning bar while its device cannot be reached, in the look of the task
// page's connection bar: hidden (taking no room) while the device answers; otherwise a light red
// band with the reconnect text (this computer is offline) or the device text (the device does
// not answer). It follows a DeviceConnection.
class HomeConnectionBar final : public QWidget {
    Q_OBJECT

public:
    explicit HomeConnectionBar(DeviceConnection* connection, QWidget* parent = nullptr);

    QString text() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<DeviceConnection> connection_;
    QLabel* label_;
};
