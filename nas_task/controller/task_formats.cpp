/*
 * Turns byte counts and transfer speeds into short display texts, with whole-number division for
 * times and floating point only for scaled sizes.
 */
#include "nas_task/controller/task_formats.h"

#include <array>

namespace task_formats {

QString fileSize(qint64 bytes)
{
    if (bytes < 1024) {
        return QString::number(bytes) + QStringLiteral(" B");
    }
    static const std::array<QString, 5> units {QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB"),
        QStringLiteral("TB"), QStringLiteral("PB")};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // Stops at PB, the last unit, however large the value is. 3145728 bytes start as 3072 KB and
    // become "3.00 MB" after one more step.
    while (value >= 1024.0 && unit + 1 < units.size()) {
        value /= 1024.0;
        ++unit;
    }
    return QString::number(value, 'f', 2) + QLatin1Char(' ') + units.at(unit);
}

QString timeLeft(qint64 bytesLeft, qint64 speed)
{
    if (speed <= 0) {
        return {};
    }
    const qint64 seconds = bytesLeft / speed;
    // The comparison is strict, so exactly 86400 seconds still read "24小时" and exactly 3600 read
    // "60:00".
    if (seconds > 86400) {
        return QString::number(seconds / 86400) + QStringLiteral("天");
    }
    if (seconds > 3600) {
        return QString::number(seconds / 3600) + QStringLiteral("小时");
    }
    const qint64 clamped = seconds < 0 ? 0 : seconds;
    return QStringLiteral("%1:%2").arg(clamped / 60, 2, 10, QLatin1Char('0')).arg(clamped % 60, 2, 10, QLatin1Char('0'));
}

} // namespace task_formats
