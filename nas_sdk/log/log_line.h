#pragma once

#include "nas_sdk/log/log.h"

#include <QString>
#include <QStringView>

// The label of a level in a log line: "[T]", "[D]", "[I]", "[W]", "[E]", "[FATAL]".
QString logLevelLabel(LogLevel level);

// One message as a log line, without the line feed:
// "[I] TIME: 2026-12-21T08:00:00.123 text". A message is always one line: control characters
// (line feeds, carriage returns, NUL, the other C0 and C1 controls and the line and paragraph
// separators) and characters that reorder text (a device name may carry U+202E) are written out
// as "<U+000A>" and so on, so that no text from outside can forge a line of its own.
QString formatLogLine(const LogMsg& message);

// The text as formatLogLine writes it.
QString visibleLogText(QStringView text);
