#pragma once

#include "nas_sdk/event_bus/nas_event.h"
#include "nas_sdk/struct/sdk_device_setting_records.h"

#include <utility>

// The push channel's events are in namespace push (see usb_changed_event.h).
namespace push {

// Published by the push channel for every progress notice of an app download in the device's
// app centre ("MSG_THIRD_APP").
class DownloadProgressEvent final : public NasEvent {
public:
    explicit DownloadProgressEvent(SdkDownloadProgress newProgress)
        : progress(std::move(newProgress))
    {
    }

    SdkDownloadProgress progress;
};

} // namespace push
