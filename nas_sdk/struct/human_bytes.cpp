/*
 * Picks the unit before rounding, so 1048575 MB, just under the TB limit, shows as "1024.00GB".
 */
#include "nas_sdk/struct/human_bytes.h"

QString humanBytes(qint64 mb)
{
    if (mb < 1024) {
        return QString::number(mb) + QStringLiteral("MB");
    }
    const double gb = static_cast<double>(mb) / 1024.0;
    if (gb < 1024.0) {
        return QString::number(gb, 'f', 2) + QStringLiteral("GB");
    }
    return QString::number(gb / 1024.0, 'f', 2) + QStringLiteral("TB");
}
