#pragma once

#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/row_records.h"
#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/struct/sdk_user_info.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class DatabaseSession;
class QObject;
class SharedDatabase;

// Data access for the user table, and its only writer: a row for each account ever signed in on
// this computer, with at most one marked current (the signed-in user). Each operation is one
// transaction of the worker's SharedDatabase; failures are values (SQLite errors are also
// reported to the UI worker's onSqliteError), and a failed write leaves the table unchanged.
class UserDao {
public:
    // The current row, or nothing when nobody is signed in.
    using CurrentUser = std::optional<UserData>;
    using CurrentUserCallback = std::function<void(const DbResult<CurrentUser>&)>;

    explicit UserDao(SharedDatabase& database);

    // The account key of a record: nas_sn, "*/*", uname, "*/*", create_time (a missing field is
    // the empty text and still leaves its separator).
    static QString userKey(const SdkUserInfo& info);

    QCoro::Task<DbResult<CurrentUser>> getUserInfo();

    // The current row, watched: delivered at once and again after each committed write to the user
    // table from any worker, even when the row did not change. Results compare by value (UserData and
    // SdkUserInfo compare field by field, the record as read back from its stored JSON), so a
    // consumer interested only in changes compares with the last result or wraps its callback in
    // skipUnchanged().
    [[nodiscard]] WatchSubscription watchUserInfo(CurrentUserCallback onRow);
    // The same, running until `owner` is destroyed.
    void watchUserInfo(QObject* owner, CurrentUserCallback onRow);

    // Makes the account of `info` the signed-in user: clears `current` on every row, then marks
    // the account's row (replacing its record; id and config stay) or inserts one (config 0).
    // Answers the new row's id after an insert, otherwise the number of rows updated (1).
    QCoro::Task<DbResult<qint64>> login(SdkUserInfo info);
    // Clears `current` on every row; answers the number of rows updated (every row).
    QCoro::Task<DbResult<qint64>> logout();
    // Replaces the stored record of the account of `info` when its row exists; never inserts a
    // row and never changes `current` or `config`.
    QCoro::Task<DbResult<void>> updateUserInfo(SdkUserInfo info);
    // Sets (true) or clears (false) bit 4 of `config` on the current row, computed by SQLite
    // from the stored value; answers the number of rows updated (0 when nobody is signed in).
    QCoro::Task<DbResult<qint64>> setCaptchaLogin(bool captchaLogin);

    // The current-user query: every column of the row whose `current` is true, at most one row.
    static DbResult<CurrentUser> selectCurrentUser(DatabaseSession& session);

private:
    SharedDatabase& database_;
};
