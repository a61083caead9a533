/*
 * Passes each application state change through the tracker and emits a notice only when the
 * tracker returns one; follow() connects those notices to a ServerManager.
 */
#include "nas_sdk/gui/app_lifecycle_source.h"

#include "nas_sdk/server/server_manager.h"

#include <QGuiApplication>

AppLifecycleSource::AppLifecycleSource(QGuiApplication& application, QObject* parent)
    : QObject(parent)
    , tracker_(QGuiApplication::applicationState())
{
    // With `this` as context, the connection ends with this object, so the lambda cannot touch a
    // destroyed tracker.
    connect(&application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (const std::optional<AppLifecycleState> notice = tracker_.onStateChanged(state)) {
            emit lifecycleChanged(*notice);
        }
    });
}

void AppLifecycleSource::follow(ServerManager& manager)
{
    connect(this, &AppLifecycleSource::lifecycleChanged, &manager, &ServerManager::didChangeAppLifecycleState);
}
