#pragma once

#include "nas_sdk/event_bus/nas_event.h"

// The device accepted a cloud-drive binding; open cloud folders load again.
class CloudBindingSuccessEvent final : public NasEvent {};
