/*
 * Derives a rate by comparing each sample with the one stored under the same key, then storing the
 * new one. A key that is no longer sampled keeps its series until retainOnly() drops it.
 */
#include "app/pages/sync/sync_rate_meter.h"

#include <limits>

namespace {

// bytes × 1000 / ms without overflow, held at the largest rate the type can carry.
qint64 perSecond(qint64 bytes, qint64 milliseconds)
{
    // 1500 bytes in 500 ms give 3000. `milliseconds` must be above 0, which sample() ensures by
    // returning early for equal or earlier times.
    const long double rate = static_cast<long double>(bytes) * 1000.0L / static_cast<long double>(milliseconds);
    constexpr auto largest = static_cast<long double>(std::numeric_limits<qint64>::max());
    return rate >= largest ? std::numeric_limits<qint64>::max() : static_cast<qint64>(rate);
}

} // namespace

std::optional<qint64> SyncRateMeter::sample(const QString& key, qint64 total, qint64 atMs)
{
    if (total < 0) {
        series_.remove(key);
        return std::nullopt;
    }
    const auto found = series_.find(key);
    if (found == series_.end()) {
        series_.insert(key, Series {total, atMs, std::nullopt});
        return std::nullopt;
    }
    Series& series = *found;
    // Has to come before the division, since no time has passed. The new total is not stored, so
    // its growth counts in the next rate.
    if (atMs == series.atMs) {
        return series.rate;
    }
    if (atMs < series.atMs || total < series.total) {
        series = Series {total, atMs, std::nullopt};
        return std::nullopt;
    }
    series.rate = perSecond(total - series.total, atMs - series.atMs);
    series.total = total;
    series.atMs = atMs;
    return series.rate;
}

void SyncRateMeter::retainOnly(const QSet<QString>& keys)
{
    for (auto it = series_.begin(); it != series_.end();) {
        if (keys.contains(it.key())) {
            ++it;
        } else {
            it = series_.erase(it);
        }
    }
}
