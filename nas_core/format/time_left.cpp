/*
 * Divides the bytes left by the speed and words the seconds in the largest fitting unit, dropping
 * the remainder.
 */
#include "nas_core/format/time_left.h"

#include "nas_core/format/duration_parts.h"

#include <limits>

namespace {
constexpr qint64 kDay = 86400;
constexpr qint64 kHour = 3600;
} // namespace

QString timeLeft(qint64 remaining, qint64 speed)
{
    if (speed == 0) {
        return QString();
    }
    // The one quotient that does not fit: the smallest count over -1.
    const qint64 seconds = (speed == -1 && remaining == std::numeric_limits<qint64>::min())
        ? std::numeric_limits<qint64>::max()
        : remaining / speed;
    // Strictly greater: exactly 86400 seconds still reads "24小时", 86401 reads "1天".
    if (seconds > kDay) {
        return QString::number(seconds / kDay) + QStringLiteral("天");
    }
    // Exactly 3600 seconds falls through to "60:00"; 7300 reads "2小时".
    if (seconds > kHour) {
        return QString::number(seconds / kHour) + QStringLiteral("小时");
    }
    return format_detail::twoDigits(seconds / 60) + QLatin1Char(':') + format_detail::twoDigits(format_detail::floorMod(seconds, 60));
}
