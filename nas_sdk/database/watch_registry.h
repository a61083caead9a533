#pragma once

#include "nas_sdk/database/database_messages.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// One watched query of a worker: what it runs, which tables it reads, where its results go, and
// its coalescing state. At most one run is in flight; notices that arrive meanwhile raise
// `wantedThrough`, which asks for exactly one more run once the result is in, unless that result
// already reflects those commits. A notice of commits that the last result reflects is ignored.
struct WatchState {
    quint64 id = 0;
    QSet<QString> tables;
    TransactionBody query;
    std::function<void(const DatabaseReply&)> deliver;
    bool inFlight = false;
    quint64 seenThrough = 0;   // the last commit that the last delivered result reflects
    quint64 wantedThrough = 0; // the last commit of the notices received
};

// The watched queries of one SharedDatabase, by id. Used on its worker only.
class WatchRegistry {
public:
    std::shared_ptr<WatchState> add(QSet<QString> tables, TransactionBody query,
                                    std::function<void(const DatabaseReply&)> deliver);
    void remove(quint64 id);
    bool contains(quint64 id) const { return watches_.contains(id); }
    // The watches that read any of `tables`.
    std::vector<std::shared_ptr<WatchState>> readingAny(const QSet<QString>& tables) const;
    std::size_t size() const { return watches_.size(); }
    // The commit `commit` needs no run of the watch `id`: counted as seen when the watch's last
    // result reflects every commit before it.
    void passOver(quint64 id, quint64 commit);

private:
    std::map<quint64, std::shared_ptr<WatchState>> watches_;
    quint64 nextId_ = 1;
};
