#pragma once

#include "nas_sdk/event_bus/nas_event.h"

#include <QString>

#include <utility>

// The push channel's events live in their own namespace: the user repository's portal socket
// publishes a data-less event of the same name, which is another type, and no subscriber of
// this one receives it.
namespace push {

// Published by the push channel when a USB disk was plugged into the device or removed from it
// ("MSG_USB_CHANGED").
class UsbChangedEvent final : public NasEvent {
public:
    explicit UsbChangedEvent(QString changeData)
        : data(std::move(changeData))
    {
    }

    // How the device describes the change: "add_/dev/..." for an added disk, "remove_/dev/..." for a
    // removed one. Never empty.
    QString data;
};

} // namespace push
