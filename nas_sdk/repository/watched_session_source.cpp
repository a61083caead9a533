/*
 * Answers who is signed in from a row kept in memory and goes to the database only when that row
 * is out of date. The watch and the direct read share readHeld, which pairs the row with the user
 * table's commit count, and both hand their result to adopt. Signing out only writes to the
 * database: the raised count is what makes the held row stale.
 */
#include "nas_sdk/repository/watched_session_source.h"

#include "nas_sdk/database/database_session.h"
#include "nas_sdk/database/schema_tables.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/table_generations.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/log/log.h"

#include <utility>

namespace {

// Built on first use, so it does not depend on the order in which static objects of other files
// are initialised.
const QString& userTable()
{
    static const QString name = QString::fromUtf8(Schema::user.name.data(), static_cast<qsizetype>(Schema::user.name.size()));
    return name;
}

// The current row with the count of user-table commits it reflects: both are read on the
// database worker inside one transaction, which no commit interleaves.
DbResult<WatchedSessionSource::Held> readHeld(DatabaseSession& session)
{
    const quint64 generation = TableGenerations::of(userTable());
    DbResult<UserDao::CurrentUser> row = UserDao::selectCurrentUser(session);
    if (!row) {
        return std::move(row).error();
    }
    WatchedSessionSource::Held held;
    held.generation = generation;
    // Without a current row the user stays default-made but the count is still kept, so "nobody is
    // signed in" is answered from memory as well.
    if (row.value()) {
        held.user = std::move(row.value()->userInfo);
    }
    return held;
}

} // namespace

WatchedSessionSource::WatchedSessionSource()
{
    watch_ = database().watch(&readHeld, QSet<QString> {userTable()}, [this](const DbResult<Held>& held) {
        if (!held) {
            // Not trusted any more: the next read asks the database.
            Log::e(QStringLiteral("session: the current user cannot be read: ") + held.error().toString());
            held_.reset();
            return;
        }
        adopt(held.value());
    });
}

bool WatchedSessionSource::isCurrent() const
{
    return held_ && held_->generation == TableGenerations::of(userTable());
}

void WatchedSessionSource::adopt(Held held)
{
    // The watch and a direct read can finish in either order. With a row of count 7 held, a late
    // result of count 6 is dropped, while another of count 7 replaces it.
    if (held_ && held_->generation > held.generation) {
        return;
    }
    held_ = std::move(held);
}

QCoro::Task<Result<SessionSource::CurrentUser, QString>> WatchedSessionSource::currentUser()
{
    if (isCurrent()) {
        ++memoryReads_;
        CurrentUser user = held_->user;
        co_return Result<CurrentUser, QString>(std::move(user));
    }
    ++databaseReads_;
    const LifeGuard::Ticket alive = guard_.ticket();
    QCoro::Task<DbResult<Held>> reading = database().read(&readHeld);
    DbResult<Held> read = co_await std::move(reading);
    if (!read) {
        co_return Result<CurrentUser, QString>(read.error().toString());
    }
    // Copied out before the result is moved into adopt. The caller gets what this read found, even
    // when adopt keeps a later row or the source ended during the wait.
    CurrentUser user = read.value().user;
    if (alive) {
        adopt(std::move(read).value());
    }
    co_return Result<CurrentUser, QString>(std::move(user));
}

QCoro::Task<Result<void, QString>> WatchedSessionSource::signOut()
{
    // The commit is counted before the answer comes back, so the next read sees nobody.
    QCoro::Task<DbResult<qint64>> signingOut = database().userDao().logout();
    const DbResult<qint64> signedOut = co_await std::move(signingOut);
    if (!signedOut) {
        co_return Result<void, QString>(signedOut.error().toString());
    }
    co_return Result<void, QString>();
}
