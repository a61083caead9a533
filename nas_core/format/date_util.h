#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

namespace nas_core {

// The kit's clock texts of play positions and lengths. (The application shell has a DateUtil of
// its own for device up-times.)
struct DateUtil {
    // "HH:MM:SS" from a count of seconds; hours are not capped at two digits (360000 reads
    // "100:00:00").
    static QString intToDuration(qint64 seconds);

    // "MM:SS" with the minutes not capped at 59 (an hour reads "60:00"); fractions of a second
    // are dropped.
    static QString formatDuration(std::chrono::microseconds duration);
};

} // namespace nas_core
