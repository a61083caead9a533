#pragma once

#include "nas_sdk/util/activity_counter.h"

#include <chrono>

// Lets the passes of a service that is ending finish on its worker's event loop, for at most
// `limit`: a pass left suspended when the worker ends would never be resumed or freed. The
// service stops its watches and timers and cancels its transfers first, so the passes end soon.
// Gives whether every pass ended.
bool drainActivity(const ActivityCounter& activity, std::chrono::milliseconds limit);
