/*
 * Whole-number arithmetic turns a player's time into its display text, dropping fractions of a
 * second.
 */
#include "app/pages/video_player/player_time_text.h"

#include <QtGlobal>

namespace PlayerTimeText {

QString ofSeconds(qint64 seconds)
{
    seconds = qMax<qint64>(0, seconds);
    const qint64 hours = seconds / 3600;
    // For 3725 seconds: 1 hour, 62 - 60 = 2 minutes, 3725 - 3720 = 5 seconds, giving "1:02:05".
    const qint64 minutes = seconds / 60 - hours * 60;
    const qint64 rest = seconds - (seconds / 60) * 60;
    const QString tail = QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
    return hours >= 1 ? QString::number(hours) + QLatin1Char(':') + tail : tail;
}

QString of(std::chrono::milliseconds time)
{
    return ofSeconds(std::chrono::duration_cast<std::chrono::seconds>(time).count());
}

} // namespace PlayerTimeText
