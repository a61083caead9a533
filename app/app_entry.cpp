#include "app/app_entry.h"

#include "app/platform/url_scheme.h"
#include "app/startup/app_channels.h"
#include "app/startup/app_main.h"
#include "host/channel/binary_messenger.h"

#include <QPointer>
#include <QWidget>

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
    UrlScheme::instance().listen();
    // Runs on from the event loop; it guards the view itself.
    AppMain::main(QPointer<QWidget>(view), {});
    return 0;
}
