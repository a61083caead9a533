#pragma once

#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/event_bus/nas_event.h"

// Published on the UI worker's bus whenever the computer's connectivity changes (none, mobile,
// wifi); pages that show connection-dependent content reload on it.
class NetworkChangeEvent final : public NasEvent {
public:
    explicit NetworkChangeEvent(NetworkConnectivity newConnectivity)
        : connectivity(newConnectivity)
    {
    }

    NetworkConnectivity connectivity;
};
