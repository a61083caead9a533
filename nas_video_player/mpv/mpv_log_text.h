#pragma once

#include <QString>

// What the player's log lines and logged addresses may show: the text with the session's
// values masked, the device serial (`nas`) as well as the session id (`sid`) and the other
// secrets of Redaction::redactText.
namespace MpvLogText {
QString redacted(const QString& text);
} // namespace MpvLogText
