#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <optional>

// Transfer rates from the cumulative byte totals that the sync service reports, one series per
// key (a folder's direction, a remote device's direction): each rate is the growth of the total
// since the key's previous sample divided by the time between the two samples.
//
// - The first sample of a key gives no rate; nor does a total that fell (the service started
//   counting again) or that is negative, which begin a new series.
// - Two samples at the same time keep the rate given before.
// - A sample time before the previous one begins a new series.
class SyncRateMeter {
public:
    // The rate in bytes per second after this sample, or none. `atMs`: when the total was
    // counted, in milliseconds on any clock the key keeps to.
    std::optional<qint64> sample(const QString& key, qint64 total, qint64 atMs);
    // Forgets every key not in `keys`.
    void retainOnly(const QSet<QString>& keys);
    qsizetype size() const { return series_.size(); }

private:
    struct Series {
        qint64 total = 0;
        qint64 atMs = 0;
        std::optional<qint64> rate;
    };
    QHash<QString, Series> series_;
};
