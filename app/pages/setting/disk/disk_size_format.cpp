/*
 * Turns a byte count into a number with two decimals, a unit, or both. All three functions take
 * their power of 1000 from scaleOf, so toGBString and getSizeUnitFromBytes agree for the same
 * count.
 */
#include "app/pages/setting/disk/disk_size_format.h"

#include <array>
#include <limits>

namespace {

const std::array<const char*, 9> units {"B", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};

// The largest k with 1000^k <= bytes (bytes >= 1), and 1000^k. A qint64 stays below 1000^7.
struct Scale {
    int power = 0;
    qint64 divisor = 1;
};

Scale scaleOf(qint64 bytes)
{
    Scale scale;
    // The first test stops before the multiplication could overflow. For 1536 the divisor becomes
    // 1000 and power 1, since 1000000 is above 1536; scaled then gives "1.54".
    while (scale.divisor <= std::numeric_limits<qint64>::max() / 1000 && scale.divisor * 1000 <= bytes) {
        scale.divisor *= 1000;
        ++scale.power;
    }
    return scale;
}

QString scaled(qint64 bytes, const Scale& scale)
{
    return QString::number(static_cast<double>(bytes) / static_cast<double>(scale.divisor), 'f', 2);
}

} // namespace

namespace setting {

QString diskFormatBytes(qint64 bytes)
{
    if (bytes < 1) {
        return QStringLiteral("0 B");
    }
    const Scale scale = scaleOf(bytes);
    return scaled(bytes, scale) + QLatin1Char(' ') + QLatin1String(units.at(static_cast<std::size_t>(scale.power)));
}

QString toGBString(qint64 bytes)
{
    if (bytes < 1) {
        return QStringLiteral("0.00");
    }
    return scaled(bytes, scaleOf(bytes));
}

QString getSizeUnitFromBytes(qint64 bytes)
{
    if (bytes < 1) {
        return QStringLiteral("B");
    }
    return QLatin1String(units.at(static_cast<std::size_t>(scaleOf(bytes).power)));
}

} // namespace setting
