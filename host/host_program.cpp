#include "host/host_program.h"

#include "host/app_loader.h"
#include "host/font_config_warm_up.h"
#include "host/platform/service_registry.h"
#include "host/splash_channel.h"
#include "host/startup_trace.h"

HostProgram::HostProgram(SingleInstance* instance, bool withOpacity)
    : window_(withOpacity)
    , instance_(instance)
{
}

HostProgram::~HostProgram() = default;

QString HostProgram::start(AppLoader& loader)
{
    window_.showSplashScreen();
    StartupTrace::mark("splash-made");
    // The application draws text: the font configuration is loaded before it starts.
    FontConfigWarmUp::waitForRunning();
    // The channel and the services are ready before the application's first message.
    SplashChannel::install(messenger_, &window_);
    ServiceRegistrar registrar {messenger_, window_, instance_};
    services_ = registerPlatformServices(registrar);
    StartupTrace::mark("services-registered");

    NasMessengerEndpoint app {};
    const QString error = loader.start(window_.view(), messenger_.endpoint(), app);
    if (!error.isEmpty()) {
        window_.transitionToMainWindow();
        return error;
    }
    messenger_.connectPeer(app);
    return {};
}
