/*
 * Turns each route change of a router into a folder path and passes it to a callback through a
 * zero-delay timer.
 */
#include "app/pages/file/file_navigator_observer.h"

#include "app/pages/file/file_route_names.h"
#include "nas_router/router.h"

#include <QPointer>
#include <QTimer>

FileNavigatorObserver::FileNavigatorObserver(Router& navigator, std::function<void(QString path)> onPath, QObject* parent)
    : QObject(parent)
    , onPath_(std::move(onPath))
{
    connect(&navigator, &Router::routeChanged, this, [this](const QString& name) {
        const QString path = FileRouteNames::pathOf(name);
        // With this as the timer's context, a pending report is dropped when the observer is
        // destroyed.
        QTimer::singleShot(0, this, [this, path] {
            if (onPath_) {
                onPath_(path);
            }
        });
    });
}
