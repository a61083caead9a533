#pragma once

#include <QString>

// The text shown for a device or cloud error code (`msg` of an answer) on the sign-in screens;
// a code without a text of its own reads as an unreachable device.
QString loginErrorText(const QString& code);
