#pragma once

#include "nas_sdk/struct/sdk_object.h"

// The counters that the offline-download list carries in its `result` object
// (SdkTotalList::result): the downloads running, waiting, and stopped (finished, failed or
// removed) in all.
class SdkResultData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_INT(numActive, "numActive")
    SDK_INT(numWaiting, "numWaiting")
    SDK_INT(numStoppedTotal, "numStoppedTotal")
};
