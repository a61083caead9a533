/*
 * Works out which columns a progress report writes on its row, or that it writes none. update()
 * decides and fills the columns, and the other functions supply its arithmetic, with defined
 * results for a zero total, a clock set back and 64-bit overflow. The row and the time are passed
 * in, so nothing here reads a database or a clock.
 */
#include "nas_sdk/database/backup_progress.h"

#include <limits>

namespace BackupProgress {

namespace {

constexpr qint64 microsecondsPerSecond = 1'000'000;

} // namespace

qint64 saturatingDifference(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) {
        return difference;
    }
    // Subtracting a negative b can only overflow upwards, and a positive b only downwards.
    return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

double fraction(qint64 doneBytes, qint64 totalBytes)
{
    if (totalBytes < 1) {
        return 0.0;
    }
    return static_cast<double>(doneBytes) / static_cast<double>(totalBytes);
}

qint64 speed(qint64 movedBytes, qint64 elapsedUs)
{
    if (movedBytes < 1 || elapsedUs < 1) {
        return 0;
    }
    // Multiplying first keeps the precision: 300 bytes in 500,000 µs give 300,000,000 / 500,000 =
    // 600, where dividing first would give 0.
    qint64 scaled = 0;
    if (!__builtin_mul_overflow(movedBytes, microsecondsPerSecond, &scaled)) {
        return scaled / elapsedUs;
    }
    // Only for absurd byte counts: the exact quotient no longer matters, its size does.
    const long double approximate = static_cast<long double>(movedBytes) * microsecondsPerSecond / elapsedUs;
    const auto largest = static_cast<long double>(std::numeric_limits<qint64>::max());
    return approximate >= largest ? std::numeric_limits<qint64>::max() : static_cast<qint64>(approximate);
}

QString percentText(double progress)
{
    return QString::number(progress * 100.0, 'f', 2);
}

std::optional<BackupCompanion> update(const BackupData& row, const SendProgressMessage& message, qint64 nowUs)
{
    // Negative when the clock was set back; then only the final report is written, with speed 0.
    const qint64 elapsedUs = saturatingDifference(nowUs, row.updateTs);
    const bool finalReport = message.doneBytes == message.totalBytes;
    if (elapsedUs <= minWriteIntervalUs && !finalReport) {
        return std::nullopt;
    }
    const double progress = fraction(message.doneBytes, message.totalBytes);
    BackupCompanion values;
    values.updateTs = nowUs;
    values.size = message.totalBytes;
    values.done = message.doneBytes;
    values.speed = speed(saturatingDifference(message.doneBytes, row.done), elapsedUs);
    values.progress = progress;
    values.percent = percentText(progress);
    return values;
}

} // namespace BackupProgress
