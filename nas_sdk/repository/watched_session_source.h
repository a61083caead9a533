#pragma once

#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/util/life_guard.h"

#include <QtGlobal>

#include <optional>

// The session source held in memory: the signed-in user as the watch of the current user row
// last delivered it, one per worker. A request reads it without asking the database.
//
// Every commit to the user table, by any worker, is counted before the writer hears of it
// (TableGenerations). The held row carries the count it was read with; when a commit has been
// counted since, the next read asks the database once instead of using the held row, so a
// sign-out or another user is seen by the very next request even while the watch's new row is
// still on its way. The watch then keeps the held row current again.
//
// Make it, use it and end it on its own worker.
class WatchedSessionSource final : public SessionSource {
public:
    // Starts the watch on the calling worker's database.
    WatchedSessionSource();

    QCoro::Task<Result<CurrentUser, QString>> currentUser() override;
    QCoro::Task<Result<void, QString>> signOut() override;

    // Reads answered from the held row, and reads that had to ask the database.
    quint64 memoryReads() const { return memoryReads_; }
    quint64 databaseReads() const { return databaseReads_; }
    // A row is held and no commit to the user table has been counted since it was read.
    bool isCurrent() const;

    // The row and the count of user-table commits it reflects.
    struct Held {
        CurrentUser user;
        quint64 generation = 0;
        bool operator==(const Held&) const = default;
    };

private:
    // Keeps `held` unless the row held already reflects later commits.
    void adopt(Held held);

    std::optional<Held> held_;
    quint64 memoryReads_ = 0;
    quint64 databaseReads_ = 0;
    WatchSubscription watch_;
    LifeGuard guard_;
};
