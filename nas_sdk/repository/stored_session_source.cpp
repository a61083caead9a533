/*
 * Answers from the user table through UserDao on each call and keeps nothing in between. Database
 * errors are turned into text here, so callers need not know the database's result type.
 */
#include "nas_sdk/repository/stored_session_source.h"

#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/user_dao.h"

#include <utility>

QCoro::Task<Result<SessionSource::CurrentUser, QString>> StoredSessionSource::currentUser()
{
    QCoro::Task<DbResult<UserDao::CurrentUser>> reading = database().userDao().getUserInfo();
    DbResult<UserDao::CurrentUser> row = co_await std::move(reading);
    if (!row) {
        co_return Result<CurrentUser, QString>(row.error().toString());
    }
    // A readable table without a current row is a success holding an empty CurrentUser, distinct
    // from the failed read above.
    if (!row.value()) {
        co_return Result<CurrentUser, QString>(CurrentUser());
    }
    co_return Result<CurrentUser, QString>(CurrentUser(std::move(row.value()->userInfo)));
}

QCoro::Task<Result<void, QString>> StoredSessionSource::signOut()
{
    QCoro::Task<DbResult<qint64>> signingOut = database().userDao().logout();
    const DbResult<qint64> signedOut = co_await std::move(signingOut);
    // Only a failure is passed on; the number in a successful result is dropped.
    if (!signedOut) {
        co_return Result<void, QString>(signedOut.error().toString());
    }
    co_return Result<void, QString>();
}
