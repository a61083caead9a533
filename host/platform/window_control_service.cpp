/*
 * Turns window requests from a method channel into calls on the main window, and ties the
 * single-instance signal to that window. The handler is stored in the channel and runs later, so
 * it holds the window through a QPointer and looks at it before anything else. Each branch answers
 * once, right after its call on the window returns, without waiting for the desktop to carry the
 * change out.
 */
#include "host/platform/window_control_service.h"

#include "host/channel/method_channel.h"
#include "host/host_window.h"
#include "host/platform/service_registry.h"
#include "host/platform/single_instance.h"

#include <QPointer>
#include <QVariantMap>

void WindowControlService::registerWith(ServiceRegistrar& registrar)
{
    // A second start of the program brings this window to the front, with links or without.
    if (registrar.instance != nullptr) {
        // With the window as receiver, Qt drops the connection when the window is destroyed.
        QObject::connect(registrar.instance, &SingleInstance::knocked, &registrar.window, &HostWindow::bringToFrontOnRequest);
    }
    MethodChannel(registrar.messenger, QStringLiteral("window_control"))
        .setMethodCallHandler([window = QPointer<HostWindow>(&registrar.window)](
                                  const MethodCall& call, const MethodChannel::ResultSink& result) {
            // Tested before the method name, so with the window gone even an unknown method gets
            // this error.
            if (window == nullptr) {
                result(MethodResult::error(QStringLiteral("no-window"), QStringLiteral("The main window is gone")));
                return;
            }
            const QString& method = call.method;
            if (method == QLatin1String("ensureInitialized")) {
                result(MethodResult::success());
            } else if (method == QLatin1String("waitUntilReadyToShow")) {
                const QVariantMap options = call.arguments.toMap();
                window->setWindowState(window->windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
                const int width = options.value(QStringLiteral("minimumWidth")).toInt();
                const int height = options.value(QStringLiteral("minimumHeight")).toInt();
                // A missing or non-numeric value reads as 0, so a width of 800 without a height
                // leaves the minimum size untouched.
                if (width > 0 && height > 0) {
                    window->setMinimumSize(width, height);
                }
                result(MethodResult::success());
            } else if (method == QLatin1String("show")) {
                window->showRequested();
                result(MethodResult::success());
            } else if (method == QLatin1String("focus")) {
                window->activateWindow();
                result(MethodResult::success());
            } else if (method == QLatin1String("enterFullScreen")) {
                // Adding the flag keeps a maximised state beside it, so "exitFullScreen", which
                // clears just this flag, returns to maximised.
                window->setWindowState(window->windowState() | Qt::WindowFullScreen);
                result(MethodResult::success());
            } else if (method == QLatin1String("exitFullScreen")) {
                window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
                result(MethodResult::success());
            } else {
                result(MethodResult::notImplemented());
            }
        });
}
