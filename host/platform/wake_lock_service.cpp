/*
 * Puts a counted WakeLock behind the "wake_lock" channel, with the D-Bus screen-saver inhibit
 * beneath it; the handler's captured shared_ptr keeps the lock alive.
 */
#include "host/platform/wake_lock_service.h"

#include "host/channel/method_channel.h"
#include "host/host_window.h"
#include "host/platform/dbus_screen_saver_inhibitor.h"
#include "host/platform/service_registry.h"

#include <memory>

void WakeLockService::registerWith(ServiceRegistrar& registrar)
{
    // Lives as long as the handler, that is for the run.
    auto lock = std::make_shared<WakeLock>(std::make_unique<DbusScreenSaverInhibitor>());
    MethodChannel(registrar.messenger, QStringLiteral("wake_lock"))
        .setMethodCallHandler([lock](const MethodCall& call, const MethodChannel::ResultSink& result) {
            if (call.method == QLatin1String("enable")) {
                lock->enable();
            } else if (call.method == QLatin1String("disable")) {
                lock->disable();
            } else if (call.method != QLatin1String("isEnabled")) {
                result(MethodResult::notImplemented());
                return;
            }
            // The three known methods all end here and answer with the state after the call: two
            // enables and one disable still give true, as one holder remains.
            result(MethodResult::success(lock->isEnabled()));
        });
}
