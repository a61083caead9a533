#pragma once

#include "nas_sdk/log/log.h"

#include <QString>

// The label of a level in a log line: "[T]", "[D]", "[I]", "[W]", "[E]", "[FATAL]".
QString logLevelLabel(LogLevel level);

// One message as a log line, without the line feed:
// "[I] TIME: 2026-12-21T08:00:00.123 text". A multi-line message keeps its line feeds; characters
// that reorder text (a device name may carry U+202E) are written out (VisibleName).
QString formatLogLine(const LogMsg& message);
