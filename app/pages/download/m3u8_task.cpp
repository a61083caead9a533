/*
 * Splits a service answer into its active and completed lists. M3u8Lists::of walks the items from
 * the last, converts one with M3u8Task::from, skips a key it has met and files the rest by status
 * text.
 */
#include "app/pages/download/m3u8_task.h"

#include <QSet>

#include <algorithm>

namespace {

bool isActive(const QString& status)
{
    return status == QLatin1String("start") || status == QLatin1String("complete") || status == QLatin1String("pending")
        || status == QLatin1String("stop");
}

bool isFinished(const QString& status)
{
    return status == QLatin1String("done") || status == QLatin1String("error");
}

} // namespace

M3u8Task M3u8Task::from(const SdkM3u8Item& item)
{
    M3u8Task task;
    task.source = item.source();
    task.dest = item.dest();
    task.status = item.status();
    task.hadcount = item.hadcount();
    task.totalcount = item.totalcount();
    task.duration = item.duration();
    const SdkObject::Json& map = item.json();
    // An absent key, a non-array, an empty array or a non-numeric first element leaves the bitrate
    // unset; front() needs the emptiness check before it.
    if (const auto rates = map.find("bitrate"); rates != map.end() && rates->is_array() && !rates->empty()
        && rates->front().is_number()) {
        task.bitrate = rates->front().get<double>();
    }
    return task;
}

M3u8Lists M3u8Lists::of(const QList<SdkM3u8Item>& results, std::size_t limit)
{
    M3u8Lists lists;
    QSet<QString> seen;
    // From the last item: the lists show it first, and a limit keeps the newest.
    for (auto it = results.crbegin(); it != results.crend(); ++it) {
        if (lists.active.size() >= limit && lists.completed.size() >= limit) {
            break;
        }
        M3u8Task task = M3u8Task::from(*it);
        const QString key = task.key();
        if (seen.contains(key)) {
            continue;
        }
        // Noted before the status is checked, so a newer item that lands in neither list still
        // hides older ones with its key.
        seen.insert(key);
        if (isActive(task.status) && lists.active.size() < limit) {
            lists.active.push_back(std::move(task));
        } else if (isFinished(task.status) && lists.completed.size() < limit) {
            lists.completed.push_back(std::move(task));
        }
    }
    return lists;
}
