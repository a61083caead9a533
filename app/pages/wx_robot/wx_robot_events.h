#pragma once

#include "nas_sdk/event_bus/nas_event.h"

// Asks the chat assistant's page to reload its messages (after deletes, here or in the preview).
class RefreshWxRobotEvent final : public NasEvent {};
