#pragma once

#include "nas_sdk/server/app_lifecycle_state.h"

#include <QObject>

class QGuiApplication;
class ServerManager;

// Follows the application's state (QGuiApplication::applicationStateChanged) and emits the
// life-cycle notices that AppLifecycleTracker derives from it. Lives on the UI thread; a child
// of whatever owns it.
class AppLifecycleSource final : public QObject {
    Q_OBJECT

public:
    explicit AppLifecycleSource(QGuiApplication& application, QObject* parent = nullptr);

    // Hands every notice to `manager` (ServerManager::didChangeAppLifecycleState) for as long as
    // both exist.
    void follow(ServerManager& manager);

signals:
    void lifecycleChanged(AppLifecycleState state);

private:
    AppLifecycleTracker tracker_;
};
