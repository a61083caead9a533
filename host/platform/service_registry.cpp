/*
 * Holds the table of the host's services and runs it over a registrar. Each entry pairs a name
 * with a function that installs the service's channel handlers, or with empty braces when there is
 * nothing to run. registerPlatformServices walks the table front to back and passes the same
 * registrar to each function, so the services share one messenger, window and single instance.
 */
#include "host/platform/service_registry.h"

#include "host/platform/desktop_services.h"
#include "host/platform/url_scheme_service.h"
#include "host/platform/wake_lock_service.h"
#include "host/platform/window_control_service.h"

std::vector<PlatformService> platformServices()
{
    // Entries without a registration are served by the application library itself on Linux
    // (the updater, the crash reporter, the settings store, the chooser, the key store ...) or
    // only carry a native library that it loads.
    return {
        {QStringLiteral("updater"), {}},
        {QStringLiteral("connectivity"), {}},
        {QStringLiteral("drop_target"), {}},
        {QStringLiteral("file_chooser"), {}},
        {QStringLiteral("raw_decoder"), {}},
        {QStringLiteral("secure_store"), {}},
        {QStringLiteral("hot_keys"), {}},
        {QStringLiteral("mpv_libraries"), {}},
        {QStringLiteral("mpv_video"), {}},
        {QStringLiteral("object_store_library"), {}},
        {QStringLiteral("document_opener"), DesktopServices::registerDocumentOpener},
        {QStringLiteral("package_info"), DesktopServices::registerPackageInfo},
        {QStringLiteral("standard_folders"), DesktopServices::registerStandardFolders},
        {QStringLiteral("photo_library"), {}},
        {QStringLiteral("url_scheme"), UrlSchemeService::registerWith},
        {QStringLiteral("screen_brightness"), {}},
        {QStringLiteral("screen_info"), {}},
        {QStringLiteral("crash_reporter"), {}},
        {QStringLiteral("share_sheet"), {}},
        {QStringLiteral("settings_store"), {}},
        {QStringLiteral("sqlite_library"), {}},
        {QStringLiteral("url_opener"), DesktopServices::registerUrlOpener},
        {QStringLiteral("system_video_player"), {}},
        {QStringLiteral("wake_lock"), WakeLockService::registerWith},
        {QStringLiteral("window_control"), WindowControlService::registerWith},
    };
}

QStringList registerPlatformServices(ServiceRegistrar& registrar, const std::vector<PlatformService>& services)
{
    QStringList registered;
    for (const PlatformService& service : services) {
        // Calling an empty std::function throws std::bad_function_call, so the entries made with
        // {} must be skipped here.
        if (service.registration) {
            service.registration(registrar);
        }
        // Recorded for entries without a registration too, so the result has one name per entry:
        // 25 for the default table, of which 7 ran a function.
        registered << service.name;
    }
    return registered;
}
