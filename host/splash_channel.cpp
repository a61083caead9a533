/*
 * Passes the request to end the splash on to the main window, and answers once that call returns.
 */
#include "host/splash_channel.h"

#include "host/channel/method_channel.h"
#include "host/host_window.h"
#include "host/startup_trace.h"

#include <QPointer>

void SplashChannel::install(BinaryMessenger& messenger, HostWindow* window)
{
    MethodChannel(messenger, name).setMethodCallHandler(
        [window = QPointer<HostWindow>(window)](const MethodCall& call, const MethodChannel::ResultSink& result) {
            if (call.method != hideSplash) {
                result(MethodResult::notImplemented());
                return;
            }
            // Marked before the window is looked at, so the trace shows the request even without a
            // window.
            StartupTrace::mark("hand-over-asked");
            if (window != nullptr) {
                window->transitionToMainWindow();
            }
            result(MethodResult::success());
        });
}
