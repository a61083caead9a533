/*
 * Turns a bit rate into short text: the bits become bytes, the bytes are divided by 1024 until
 * they fit a unit, and the number is trimmed before its unit is added.
 */
#include "app/pages/setting/network/speed_converter.h"

#include <array>

QString SpeedConverter::formatBytes(qint64 bits)
{
    if (bits <= 0) {
        return QStringLiteral("0 B");
    }
    static const std::array<QString, 5> units {QStringLiteral("B"), QStringLiteral("KB"), QStringLiteral("MB"),
        QStringLiteral("GB"), QStringLiteral("TB")};
    double value = static_cast<double>(bits) / 8.0;
    std::size_t unit = 0;
    // The second condition stops at the last unit, so a rate beyond 1024 TB/S just shows a larger
    // number.
    while (value >= 1024.0 && unit + 1 < units.size()) {
        value /= 1024.0;
        ++unit;
    }
    QString number = QString::number(value, 'f', 2);
    // Trailing zeros go, and the point with them when nothing is left after it.
    while (number.endsWith(QLatin1Char('0'))) {
        // Formatting with two decimals guarantees a point, which ends this loop: "100.00" shrinks
        // to "100." and keeps its whole zeros.
        number.chop(1);
    }
    if (number.endsWith(QLatin1Char('.'))) {
        number.chop(1);
    }
    return number + QLatin1Char(' ') + units.at(unit) + QStringLiteral("/S");
}
