#pragma once

#include "nas_sdk/event_bus/nas_event.h"

// What the shares tell the folder views on NasEventBus; no field is read.

// Paths were added to the shares.
class AddToShareSuccessEvent final : public NasEvent {};

// A path stopped being shared, from the shares page.
class FileRemoveShare final : public NasEvent {};
