#pragma once

#include "nas_sdk/event_bus/nas_event.h"

#include <QString>

#include <utility>

// The push channel's events are in namespace push (see usb_changed_event.h).
namespace push {

// Published by the push channel for a notice with any other code whose data is an object.
class OtherMessageEvent final : public NasEvent {
public:
    explicit OtherMessageEvent(QString code)
        : msg(std::move(code))
    {
    }

    // The notice's code.
    QString msg;
};

} // namespace push
