#pragma once

#include "app/pages/download/aria2_task.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace nas_file_manager {
class Translations;
}

// The rules the three offline-download lists share: names, percentages, states, the device
// folder to open and the device path a removal may delete. Pure functions of a task.
namespace aria2 {

// The two folders below which downloaded files are removed.
inline const QString downloadFolderZh = QStringLiteral("/下载");
inline const QString downloadFolderEn = QStringLiteral("/Download");

// Longest name of a row and longest tooltip; longer ones end in "...".
inline constexpr qsizetype rowNameLength = 30;
inline constexpr qsizetype tooltipLength = 500;

// completed / total, between 0 and 1; 0 when either is 0 or less.
double ratioOf(qint64 completed, qint64 total);
// The whole percent below the ratio (96.7 % reads 96), 0 to 100.
int percentOf(qint64 completed, qint64 total);
// "96%".
QString percentText(const Aria2Task& task);

// A finished task that did not finish: "error", or "complete" with a length that is not
// exactly the total (a total of 0 included).
bool isErrorStatus(const Aria2Task& task);

// The text of a task state, "Resource error" for any state it does not know.
QString getStatusName(const QString& status, const nas_file_manager::Translations& texts);

// The task's name as a row shows it (`full` false: at most 30 characters and "...") or as its
// tooltip (`full` true, at most 500). Characters that reorder text are written out.
QString getName(const Aria2Task& task, bool full);

// Text of `text` cut to `length` characters followed by "..." when it is longer.
QString cut(const QString& text, qsizetype length);

// True for one path segment: not empty, not "." or "..", no "/" or "\", no control character.
bool isSegment(QStringView name);

// What a removal may delete of a task.
struct RemovePath {
    enum class Kind {
        none,    // the task names nothing to remove (no files, no name)
        safe,    // `path`, below "/下载" or "/Download"
        refused, // it names something, but not safely below a download folder
    };
    Kind kind = Kind::none;
    QString path;

    bool operator==(const RemovePath&) const = default;
};

// The device path (relative to the user's home) of what the task downloaded: "/下载/<name>" or
// "/Download/<name>" for a torrent's name, a "[METADATA]" file's name or the first entry below
// the download folder in the first file's path. Only a task whose `dir` ends in a download
// folder and whose name is one segment gives a safe path; the download folder itself never.
RemovePath getRemovePath(const Aria2Task& task);

// The folder the file manager opens for a finished task (relative to the user's home): `dir`
// after its `uname` segment, with a multi-file torrent's name; without that segment the entry
// below the download folder in the first file's path, else "/". None for a task without files.
std::optional<QString> downloadFolderOf(const Aria2Task& task, const QString& uname);

} // namespace aria2
