#include "app/app_entry.h"

#include "app/platform/url_scheme.h"
#include "app/startup/app_channels.h"
#include "app/startup/app_main.h"
#include "app/startup/font_warm_up.h"
#include "host/channel/binary_messenger.h"
#include "nas_sdk/util/thread_context_end.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace {
// The UI worker's context (the services and their workers) ends while the application object is
// still there, so that every worker takes its last call: after it, the calls that end them would
// never be delivered, and each end would wait out its time limit.
void endUiWorker()
{
    endThreadContext();
}
} // namespace

extern "C" int nasAppStart(QWidget* view, const NasMessengerEndpoint* host, NasMessengerEndpoint* app)
{
    if (view == nullptr) {
        return 1;
    }
    BinaryMessenger& messenger = AppChannels::messenger();
    if (host != nullptr) {
        messenger.connectPeer(*host);
    }
    if (app != nullptr) {
        *app = messenger.endpoint();
    }
    // Runs beside the start-up steps, ahead of the root view that draws with the fonts.
    static_cast<void>(FontWarmUp::start());
    qAddPostRoutine(endUiWorker);
    UrlScheme::instance().listen();
    // Runs on from the event loop; it guards the view itself.
    AppMain::main(QPointer<QWidget>(view), {});
    return 0;
}
