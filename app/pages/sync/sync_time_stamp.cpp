#include "app/pages/sync/sync_time_stamp.h"

#include <QDateTime>

namespace SyncTimeStamp {

std::optional<qint64> msOf(const QString& text)
{
    // A stamp is short; anything longer is no stamp of the service.
    constexpr qsizetype longestStamp = 64;
    if (text.isEmpty() || text.size() > longestStamp) {
        return std::nullopt;
    }
    QDateTime stamp = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!stamp.isValid()) {
        stamp = QDateTime::fromString(text, Qt::ISODate);
    }
    if (!stamp.isValid()) {
        return std::nullopt;
    }
    return stamp.toMSecsSinceEpoch();
}

} // namespace SyncTimeStamp
