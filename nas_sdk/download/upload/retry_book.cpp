/*
 * Keeps a failure count and a due time per job id in memory, measured on whatever millisecond
 * clock the caller passes in.
 */
#include "nas_sdk/download/upload/retry_book.h"

#include <algorithm>

RetryBook::RetryBook(std::chrono::milliseconds first, std::chrono::milliseconds max, int tries)
    : first_(first)
    , max_(std::max(max, first))
    , tries_(std::max(tries, 1))
{
}

std::optional<std::chrono::milliseconds> RetryBook::failed(qint64 id, qint64 nowMs)
{
    Entry& entry = entries_[id];
    ++entry.failures;
    if (entry.failures >= tries_) {
        entries_.erase(id);
        return std::nullopt;
    }
    std::chrono::milliseconds delay = first_;
    // With first 1000, max 8000 and tries 4, the first three failures give 1000, 2000 and 4000 ms;
    // the fourth has already returned none above.
    for (int i = 1; i < entry.failures && delay < max_; ++i) {
        delay *= 2;
    }
    delay = std::min(delay, max_);
    entry.dueMs = nowMs + delay.count();
    return delay;
}

bool RetryBook::isDue(qint64 id, qint64 nowMs) const
{
    const auto found = entries_.find(id);
    // An id without an entry has no failure on record, so it is due.
    return found == entries_.end() || found->second.dueMs <= nowMs;
}

std::optional<qint64> RetryBook::nextDueMs() const
{
    std::optional<qint64> earliest;
    for (const auto& [id, entry] : entries_) {
        if (!earliest || entry.dueMs < *earliest) {
            earliest = entry.dueMs;
        }
    }
    return earliest;
}
