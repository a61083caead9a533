#pragma once

#include "nas_sdk/event_bus/nas_event.h"

// A library source was removed: the library's home reloads its rows.
class EventDeletePoster final : public NasEvent {};
