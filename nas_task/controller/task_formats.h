#pragma once

#include <QString>
#include <QtGlobal>

// The size and time texts of the task rows.
namespace task_formats {

// A size in steps of 1024: "512 B", "1.50 KB", ... "2.00 PB".
QString fileSize(qint64 bytes);
// The time `bytesLeft` takes at `speed` bytes a second: whole days + "天" above a day, whole
// hours + "小时" above an hour, else "mm:ss"; empty when the speed is 0 or less.
QString timeLeft(qint64 bytesLeft, qint64 speed);

} // namespace task_formats
