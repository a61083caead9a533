#pragma once

#include "app/pages/download/m3u8_task.h"

#include <QString>

#include <optional>

namespace nas_file_manager {
class Translations;
}

// What the two m3u8 lists show of a task, and which of its files a removal may delete.
namespace m3u8 {

inline constexpr qsizetype rowNameLength = 40;
inline constexpr qsizetype tooltipLength = 500;

// The decoded dest after its first "/" (all of it without one): at most 40 characters and "..."
// for the row (`full` false), at most 500 for the tooltip. Characters that reorder text are
// written out.
QString getName(const M3u8Task& task, bool full);

// "01:02:05"; hours may take more digits. A negative or missing duration reads "00:00:00".
QString getDuration(qint64 seconds);

// hadcount / totalcount, between 0 and 1; 0 unless both are 1 or more.
double ratioOf(const M3u8Task& task);
// The whole percent below it (99.6 % reads 99).
int percentOf(const M3u8Task& task);

// "1000 B/s": the first bitrate in bytes per second; "0 KB/s" while stopped or pending, or
// without a usable bitrate.
QString getDownloadSpeed(const M3u8Task& task);

// The shown name of a state; empty for a state neither list shows.
QString getStatusName(const QString& status, const nas_file_manager::Translations& texts);

// The device path a removal of a finished task may delete: "/" and the dest decoded once, when
// that starts with the folder "Download" or "下载", names something inside it, and has no empty,
// "." or ".." segment.
std::optional<QString> removablePath(const QString& dest);

// The folder the file manager opens for a finished task: "/Download" when dest starts with
// "Download", else "/下载".
QString folderOf(const QString& dest);

} // namespace m3u8
