/*
 * Holds the watched queries by id and picks out those a set of changed tables concerns. States are
 * shared, so one returned by readingAny() stays valid for its holder after the watch is removed.
 */
#include "nas_sdk/database/watch_registry.h"

#include "nas_sdk/database/job_direction_notice.h"

#include <algorithm>

#include <utility>

std::shared_ptr<WatchState> WatchRegistry::add(QSet<QString> tables, TransactionBody query,
                                               std::function<void(const DatabaseReply&)> deliver)
{
    auto state = std::make_shared<WatchState>();
    state->id = nextId_++;
    state->tables = std::move(tables);
    state->query = std::move(query);
    state->deliver = std::move(deliver);
    watches_.emplace(state->id, state);
    return state;
}

void WatchRegistry::remove(quint64 id)
{
    watches_.erase(id);
}

std::vector<std::shared_ptr<WatchState>> WatchRegistry::readingAny(const QSet<QString>& tables) const
{
    std::vector<std::shared_ptr<WatchState>> reading;
    for (const auto& [id, state] : watches_) {
        // One matching pair of tables is enough. The match is decided by
        // JobDirectionNotice::wakes, so it must not be replaced by a plain set intersection.
        const bool woken = std::any_of(state->tables.begin(), state->tables.end(), [&tables](const QString& watched) {
            return std::any_of(tables.begin(), tables.end(),
                [&watched](const QString& changed) { return JobDirectionNotice::wakes(watched, changed); });
        });
        if (woken) {
            reading.push_back(state);
        }
    }
    return reading;
}

void WatchRegistry::passOver(quint64 id, quint64 commit)
{
    const auto found = watches_.find(id);
    // Only the next commit may be skipped: with seenThrough at 7, commit 8 moves it to 8, but
    // commit 9 changes nothing, because 8 would be lost.
    if (found != watches_.end() && found->second->seenThrough + 1 == commit) {
        found->second->seenThrough = commit;
    }
}
