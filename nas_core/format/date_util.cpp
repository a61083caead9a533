/*
 * Writes play positions and lengths as clock texts, splitting the time with integer arithmetic and
 * padding each part to two digits.
 */
#include "nas_core/format/date_util.h"

#include "nas_core/format/duration_parts.h"

namespace nas_core {

using format_detail::floorMod;
using format_detail::twoDigits;

QString DateUtil::intToDuration(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    // 3725 seconds leave 125 after the full hour, so 2 minutes, and 5 seconds: "01:02:05".
    const qint64 minutes = floorMod(seconds, 3600) / 60;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(floorMod(seconds, 60));
}

QString DateUtil::formatDuration(std::chrono::microseconds duration)
{
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(duration).count();
    // 90.5 seconds give 1 minute and 90 - 60 = 30 seconds: "01:30".
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count() - 60 * minutes;
    return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
}

} // namespace nas_core
