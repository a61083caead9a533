/*
 * Tracks who is signed in by moving one mark between the rows of the user table. Writes are handed
 * to the database as transaction bodies, while the single read and the watches share one query and
 * so agree on what the current user is. Login and refresh find an account by a text key computed
 * from three fields of its record, so both reach the same row while those fields stay the same.
 */
#include "nas_sdk/database/user_dao.h"

#include "nas_sdk/database/database_session.h"
#include "nas_sdk/database/schema_tables.h"
#include "nas_sdk/database/shared_database.h"

#include <QSet>

#include <utility>

namespace {

// Part of the stored keys: with another separator the existing rows would no longer be found, and
// a login would insert a second row for the same account.
const QString keySeparator = QStringLiteral("*/*");

const char* const selectCurrent = R"(SELECT * FROM "user" WHERE "current" = 1 LIMIT 1)";
const char* const selectByKey = R"(SELECT * FROM "user" WHERE "uniq_nas_sn_uname_create_time" = ? LIMIT 1)";
const char* const clearCurrent = R"(UPDATE "user" SET "current" = 0)";
const char* const byKey = R"("uniq_nas_sn_uname_create_time" = ?)";
// Both statements change only the bits of the argument and leave the others alone: with an
// argument of 2, a config of 9 becomes 11 here, and the next statement turns 11 back into 9.
const char* const setCaptchaBit = R"(UPDATE "user" SET "config" = "config" | ? WHERE "current" = 1)";
const char* const clearCaptchaBit = R"(UPDATE "user" SET "config" = "config" & ~? WHERE "current" = 1)";

QSet<QString> userTable()
{
    // The name is a view with a length, so the size is passed along and no terminating zero is
    // relied on.
    return {QString::fromUtf8(Schema::user.name.data(), static_cast<qsizetype>(Schema::user.name.size()))};
}

// An unknown account is a success holding an empty optional, which callers must tell apart from an
// error.
DbResult<std::optional<UserData>> selectAccount(DatabaseSession& session, const QString& key)
{
    return session.selectFirst<UserData>(SqlCommand {selectByKey, {key}});
}

} // namespace

UserDao::UserDao(SharedDatabase& database)
    : database_(database)
{
}

QString UserDao::userKey(const SdkUserInfo& info)
{
    return info.nasSN + keySeparator + info.uname + keySeparator + info.createTime;
}

DbResult<UserDao::CurrentUser> UserDao::selectCurrentUser(DatabaseSession& session)
{
    return session.selectFirst<UserData>(SqlCommand {selectCurrent, {}});
}

QCoro::Task<DbResult<UserDao::CurrentUser>> UserDao::getUserInfo()
{
    return database_.read(&UserDao::selectCurrentUser);
}

WatchSubscription UserDao::watchUserInfo(CurrentUserCallback onRow)
{
    return database_.watch(&UserDao::selectCurrentUser, userTable(), std::move(onRow));
}

void UserDao::watchUserInfo(QObject* owner, CurrentUserCallback onRow)
{
    // The handle is a temporary and would end the watch at once if it were not attached. A null
    // owner cancels the watch.
    watchUserInfo(std::move(onRow)).attachTo(owner);
}

QCoro::Task<DbResult<qint64>> UserDao::login(SdkUserInfo info)
{
    return database_.transaction([info = std::move(info)](DatabaseSession& session) -> DbResult<qint64> {
        const QString key = userKey(info);
        // Clearing comes before marking, so two rows are never left current. Both share one
        // transaction: if a later step fails, the previous user stays signed in.
        if (auto cleared = session.update(SqlCommand {clearCurrent, {}}); !cleared) {
            return std::move(cleared).error();
        }
        auto existing = selectAccount(session, key);
        if (!existing) {
            return std::move(existing).error();
        }
        if (!existing->has_value()) {
            return session.insertRow(UserCompanion::insert(key, true, info));
        }
        UserCompanion signedIn;
        signedIn.current = true;
        signedIn.userInfo = info;
        return session.updateRows(signedIn, byKey, {key});
    });
}

QCoro::Task<DbResult<qint64>> UserDao::logout()
{
    return database_.transaction(
        [](DatabaseSession& session) -> DbResult<qint64> { return session.update(SqlCommand {clearCurrent, {}}); });
}

QCoro::Task<DbResult<void>> UserDao::updateUserInfo(SdkUserInfo info)
{
    return database_.transaction([info = std::move(info)](DatabaseSession& session) -> DbResult<void> {
        const QString key = userKey(info);
        auto existing = selectAccount(session, key);
        if (!existing) {
            return std::move(existing).error();
        }
        if (!existing->has_value()) {
            return {};
        }
        // Leaves current unset, so a refresh that arrives after a logout does not sign the account
        // in again.
        UserCompanion refreshed;
        refreshed.userInfo = info;
        if (auto updated = session.updateRows(refreshed, byKey, {key}); !updated) {
            return std::move(updated).error();
        }
        return {};
    });
}

QCoro::Task<DbResult<qint64>> UserDao::setCaptchaLogin(bool captchaLogin)
{
    return database_.transaction([captchaLogin](DatabaseSession& session) -> DbResult<qint64> {
        const char* const statement = captchaLogin ? setCaptchaBit : clearCaptchaBit;
        return session.update(SqlCommand {statement, {Schema::configCaptchaLogin}});
    });
}
