#pragma once

#include "nas_sdk/event_bus/nas_event.h"

// A sync folder was created or removed: the open sync page refreshes its table.
class SyncRefreshEvent final : public NasEvent {};
