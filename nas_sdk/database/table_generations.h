#pragma once

#include <QSet>
#include <QString>
#include <QtGlobal>

// How many committed transactions have changed each table so far in this process. The database
// worker counts a commit here before it answers the transaction that made it, so a worker that
// keeps a copy of rows (the session held in memory) tells by one look, without asking the
// database, whether a commit has happened since its copy was read: a copy read together with
// the count (inside a transaction, which no commit interleaves) is current while the count
// stays the same. Counts only grow. Safe on any thread.
class TableGenerations {
public:
    TableGenerations() = delete;

    // The number of commits that changed `table` so far.
    static quint64 of(const QString& table);
    // Counts one commit that changed every table of `tables`.
    static void countCommit(const QSet<QString>& tables);
};
