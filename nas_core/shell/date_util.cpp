/*
 * Splits a count of seconds into days, hours and minutes and joins the parts above zero with their
 * translated unit words.
 */
#include "nas_core/shell/date_util.h"

#include "nas_core/i18n/strings.g.h"

QString shell::DateUtil::formatDurationSecond(std::optional<qint64> seconds)
{
    if (!seconds) {
        return {};
    }
    const auto& time = nas_core::t().time();
    const qint64 days = *seconds / 86400;
    // 90061 seconds leave 3661 after the whole day, so 1 hour; % 3600 leaves 61, so 1 minute.
    const qint64 hours = *seconds % 86400 / 3600;
    const qint64 minutes = *seconds % 3600 / 60;
    QString text;
    if (days > 0) {
        text += QString::number(days) + time.day();
    }
    if (hours > 0) {
        text += QString::number(hours) + time.hour();
    }
    if (minutes > 0) {
        text += QString::number(minutes) + time.minute();
    }
    return text;
}
