#pragma once

#include "nas_sdk/util/activity_counter.h"

#include <chrono>
#include <functional>

// Lets the work of a service that is ending finish on its worker's event loop, for at most
// `limit`: a pass left suspended when the worker ends would never be resumed or freed. The
// service stops its watches and timers and cancels its transfers first; here the worker's HTTP
// client is closed (its requests end at once, as cancelled) and the job table's writers stop
// pausing, so the passes end soon and the progress still queued is written now. `alsoBusy`
// tells of work the counter does not count (an executor's pass). Gives whether every pass and
// every write ended.
bool drainActivity(const ActivityCounter& activity, std::chrono::milliseconds limit,
    const std::function<bool()>& alsoBusy = {});
