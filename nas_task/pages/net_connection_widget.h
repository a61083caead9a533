#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/server/server_status.h"

#include <QWidget>

class QLabel;
class ServerManager;

// The warning bar of the task page while the device cannot be reached: hidden (no space)
// while the server manager reports no disconnection; otherwise a light red bar with the
// reconnect text (the computer is offline) or the device text (the device does not answer).
class NetConnectionWidget final : public QWidget {
    Q_OBJECT

public:
    // Follows `source` (the worker's server manager when null; none in tests).
    explicit NetConnectionWidget(ServerManager* source = nullptr, QWidget* parent = nullptr);

    bool connected() const { return connected_; }
    QString text() const;
    // Takes a disconnection type as the server manager reports it.
    void takeStatus(ServerDisconnectType type);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    bool connected_ = true;
    ServerDisconnectType type_ = ServerDisconnectType::none;
    QLabel* label_;
};
