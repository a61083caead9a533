/*
 * Turns one list answer of the device into the rows of the download tabs. Aria2Lists::of walks the
 * items once, makes an Aria2Task of each one it reaches through from, and sorts it by status.
 * Nothing is kept between calls: the result depends on the answer and the limit alone.
 */
#include "app/pages/download/aria2_task.h"

#include <QSet>

#include <algorithm>

namespace {

using Json = SdkObject::Json;

QString pathOf(const Json& file)
{
    // An entry that is no object, or whose path is missing or not a string, gives an empty path
    // instead of an exception from the JSON library.
    if (!file.is_object()) {
        return {};
    }
    const auto found = file.find("path");
    if (found == file.end() || !found->is_string()) {
        return {};
    }
    return QString::fromStdString(found->get_ref<const std::string&>());
}

bool isDownloading(const QString& status)
{
    return status == QLatin1String("active") || status == QLatin1String("paused") || status == QLatin1String("waiting");
}

bool isWaiting(const QString& status)
{
    return status == QLatin1String("paused") || status == QLatin1String("waiting");
}

bool isFinished(const QString& status)
{
    return status == QLatin1String("complete") || status == QLatin1String("error") || status == QLatin1String("removed");
}

} // namespace

Aria2Task Aria2Task::from(const SdkAria2ListItem& item)
{
    Aria2Task task;
    task.gid = item.gid();
    task.status = item.status();
    task.dir = item.dir();
    task.totalLength = item.totalLength();
    task.completedLength = item.completedLength();
    task.downloadSpeed = item.downloadSpeed();
    // The file list is read in place: a task may list thousands of files.
    const Json& map = item.json();
    // With a single file both paths are the same; without a file list the count stays 0 and both
    // paths stay empty.
    if (const auto files = map.find("files"); files != map.end() && files->is_array() && !files->empty()) {
        task.fileCount = static_cast<qsizetype>(files->size());
        task.firstPath = pathOf(files->front());
        task.lastPath = pathOf(files->back());
    }
    const SdkAria2Bittorrent torrent = item.bittorrent();
    task.torrentName = torrent.info().name();
    task.torrentMode = torrent.mode();
    return task;
}

Aria2Lists Aria2Lists::of(const SdkTotalList<SdkAria2ListItem>& answer, std::size_t limit)
{
    Aria2Lists lists;
    const QList<SdkAria2ListItem> items = answer.list();
    QSet<QString> seen;
    seen.reserve(std::min<qsizetype>(items.size(), static_cast<qsizetype>(limit) * 3));
    for (const SdkAria2ListItem& item : items) {
        // waiting need not be tested: it grows only together with downloading, so once that is
        // full nothing more can enter it.
        if (lists.downloading.size() >= limit && lists.completed.size() >= limit) {
            break;
        }
        Aria2Task task = Aria2Task::from(item);
        if (seen.contains(task.gid)) {
            continue;
        }
        seen.insert(task.gid);
        // A paused task goes into two lists, and the copy for waiting must be made before the move
        // empties it. A task whose list is full is dropped.
        if (isDownloading(task.status) && lists.downloading.size() < limit) {
            if (isWaiting(task.status) && lists.waiting.size() < limit) {
                lists.waiting.push_back(task);
            }
            lists.downloading.push_back(std::move(task));
        } else if (isFinished(task.status) && lists.completed.size() < limit) {
            lists.completed.push_back(std::move(task));
        }
    }
    // Reversed after the limit has cut, so finished tasks A, B, C with a limit of 2 give B, A.
    std::reverse(lists.completed.begin(), lists.completed.end());
    const SdkResultData counters = answer.result();
    lists.numActive = std::max<qint64>(counters.numActive(), 0);
    lists.numWaiting = std::max<qint64>(counters.numWaiting(), 0);
    lists.numStoppedTotal = std::max<qint64>(counters.numStoppedTotal(), 0);
    return lists;
}
