/*
 * Keeps one process-wide commit count per table name behind a single mutex, so a commit's tables
 * are all counted under one lock.
 */
#include "nas_sdk/database/table_generations.h"

#include <QHash>

#include <mutex>

namespace {

std::mutex generationsMutex;
QHash<QString, quint64>& generations() // guarded by generationsMutex
{
    static QHash<QString, quint64> counts;
    return counts;
}

} // namespace

quint64 TableGenerations::of(const QString& table)
{
    const std::lock_guard lock(generationsMutex);
    return generations().value(table, 0);
}

void TableGenerations::countCommit(const QSet<QString>& tables)
{
    const std::lock_guard lock(generationsMutex);
    for (const QString& table : tables) {
        // A table not seen before is inserted with 0 and becomes 1.
        ++generations()[table];
    }
}
