#pragma once

#include "nas_sdk/database/row_companions.h"
#include "nas_sdk/database/row_records.h"
#include "nas_sdk/transfer/send_progress_message.h"

#include <QString>

#include <optional>

// How a progress report of a photo backup becomes a write of its row. A row is written at most
// once every half second while its file is being sent; the final report of a file (everything
// done) is always written.
namespace BackupProgress {

// The shortest time between two progress writes of one row, in microseconds.
inline constexpr qint64 minWriteIntervalUs = 500'000;

// The columns that `message` writes on `row` at `nowUs` (microseconds since the epoch): update
// time, size, bytes done, speed since the row's last write, progress and percent; status and
// error stay. Nothing when the report is dropped: the row was written at most half a second ago
// and the report is not the final one.
std::optional<BackupCompanion> update(const BackupData& row, const SendProgressMessage& message, qint64 nowUs);

// Bytes done over the total as a fraction; 0 when the total is below 1.
double fraction(qint64 doneBytes, qint64 totalBytes);

// Bytes per second: moved bytes × 1,000,000 / elapsed microseconds in whole numbers, or 0 unless
// both are at least 1. Saturates instead of overflowing.
qint64 speed(qint64 movedBytes, qint64 elapsedUs);

// The fraction in percent with exactly two decimals ("0.00", "33.33", "100.00").
QString percentText(double progress);

// a - b, held at the ends of the 64-bit range instead of overflowing.
qint64 saturatingDifference(qint64 a, qint64 b);

} // namespace BackupProgress
