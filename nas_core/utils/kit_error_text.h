#pragma once

#include <QString>

// The text of a device error code (`msg` of an answer) from the kit's own table, for the kit's
// dialogs and the service pages that use it; an unlisted code reads as an unreachable device.
QString kitErrorText(const QString& code);
