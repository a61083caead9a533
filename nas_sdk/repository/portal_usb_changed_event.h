#pragma once

#include "nas_sdk/event_bus/nas_event.h"

// The cloud portal's own socket reported that a USB disk was attached to or removed from the
// signed-in device. It carries no data; the push channel's UsbChangedEvent, which does, is a
// different type.
class PortalUsbChangedEvent final : public NasEvent {};
