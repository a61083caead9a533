#pragma once

#include "nas_sdk/event_bus/nas_event.h"

// Published on the UI worker's bus once for every change of the application's locale.
class AppLocaleChangeEvent final : public NasEvent {};
