#pragma once

// With NAS_STARTUP_TRACE set, moments of the start go to the standard error as
// "nas-startup: <moment>", for the start-up benchmark. Without it nothing is written.
namespace StartupTrace {

bool enabled();
// `moment` is a short word such as "library-loaded".
void mark(const char* moment);

} // namespace StartupTrace
