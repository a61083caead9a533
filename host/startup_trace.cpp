/*
 * Writes start-up moments to standard error, flushed line by line.
 */
#include "host/startup_trace.h"

#include <QtGlobal>

#include <cstdio>

namespace StartupTrace {

bool enabled()
{
    // Read once per process; an empty value counts as unset.
    static const bool on = !qEnvironmentVariableIsEmpty("NAS_STARTUP_TRACE");
    return on;
}

void mark(const char* moment)
{
    if (enabled()) {
        std::fprintf(stderr, "nas-startup: %s\n", moment);
        std::fflush(stderr);
    }
}

} // namespace StartupTrace
