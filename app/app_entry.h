#pragma once

#include "host/channel/messenger_abi.h"

class QWidget;

// The one C entry point that the host resolves in libApp. The host hands over the container
// widget of its main window and its messenger end; the application fills in its own end
// (`app`, may be null), then starts: its root widget appears in the view when its services are
// up, and it owns nothing of the host.
extern "C" __attribute__((visibility("default"))) int nasAppStart(
    QWidget* view, const NasMessengerEndpoint* host, NasMessengerEndpoint* app);
