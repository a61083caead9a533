/*
 * Exercises the table of accounts and the mark that tells which one is signed in. A login inserts
 * a row under the account's key or updates the row already there, and leaves that row the only
 * current one; the other calls change rows that exist and add none. Tests await the calls one
 * after another and check the outcome through the dao, by key or with plain SQL counts. The last
 * two follow the current row through watches, whose results need the event loop to run.
 */
#include "shared_database_test_support.h"

#include "nas_sdk/database/user_dao.h"

#include <QTest>

#include <vector>

namespace {

using shared_database_test::await;
using shared_database_test::execute;
using shared_database_test::integerOf;
using shared_database_test::SharedDatabaseTest;
using shared_database_test::userInfo;

class UserDaoTest : public SharedDatabaseTest {
protected:
    UserDao& dao() { return database().userDao(); }

    // Passes on the dao's number, which has two meanings: the new row's id after an insert, but
    // the count of updated rows when the account already had one. A failure is recorded and
    // answers -1, and the test goes on.
    qint64 login(const SdkUserInfo& info)
    {
        auto result = await(dao().login(info));
        EXPECT_TRUE(result.ok()) << result.error().toString().toStdString();
        return result.ok() ? result.value() : -1;
    }

    // An empty answer means that nobody is signed in or that the read failed; only the expectation
    // tells the two apart.
    UserDao::CurrentUser current()
    {
        auto row = await(dao().getUserInfo());
        EXPECT_TRUE(row.ok()) << row.error().toString().toStdString();
        return row.ok() ? row.value() : std::nullopt;
    }

    // The row of an account, read by key.
    std::optional<UserData> rowOf(const SdkUserInfo& info)
    {
        // Finds the account whether or not it is current, which current() cannot do.
        const QString key = UserDao::userKey(info);
        auto row = await(database().read([key](DatabaseSession& session) {
            return session.selectFirst<UserData>(
                SqlCommand {R"(SELECT * FROM "user" WHERE "uniq_nas_sn_uname_create_time" = ?)", {key}});
        }));
        EXPECT_TRUE(row.ok());
        return row.ok() ? row.value() : std::nullopt;
    }

    // The two accounts share the serial and differ in the uname, which is enough to give each a
    // key and a row of its own.
    const SdkUserInfo alice = userInfo(QStringLiteral("SN-1"), QStringLiteral("U1000"));
    const SdkUserInfo bob = userInfo(QStringLiteral("SN-1"), QStringLiteral("U1001"));
};

TEST_F(UserDaoTest, TheUserKeyJoinsSerialUnameAndCreationTime)
{
    EXPECT_EQ(UserDao::userKey(alice), QStringLiteral("SN-1*/*U1000*/*1700000000"));
    // Empty parts keep their separators: three empty strings joined by two of them.
    EXPECT_EQ(UserDao::userKey(SdkUserInfo {}), QStringLiteral("*/**/*"));
}

TEST_F(UserDaoTest, LoginInsertsTheAccountAsTheCurrentRow)
{
    EXPECT_EQ(current(), std::nullopt);

    const qint64 id = login(alice);

    const auto row = current();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->id, id);
    EXPECT_EQ(row->uniqNasSnUnameCreateTime, UserDao::userKey(alice));
    EXPECT_TRUE(row->current);
    EXPECT_EQ(row->config, 0);
    EXPECT_EQ(row->userInfo, alice);
}

TEST_F(UserDaoTest, SigningInAgainReusesTheRowWithItsIdAndConfig)
{
    const qint64 id = login(alice);
    // Makes config differ from its initial 0, so that the second login would be caught resetting
    // it.
    ASSERT_EQ(await(dao().setCaptchaLogin(true)).value(), 1);
    SdkUserInfo refreshed = alice;
    // Neither the nickname nor the session is part of the key, so this record still finds alice's
    // row.
    refreshed.nickName = QStringLiteral("Alice again");
    refreshed.sessionId = QStringLiteral("second-session");

    EXPECT_EQ(login(refreshed), 1); // rows updated, not an id

    const auto row = current();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->id, id);
    EXPECT_EQ(row->config, Schema::configCaptchaLogin);
    EXPECT_EQ(row->userInfo, refreshed);
    EXPECT_EQ(integerOf(R"(SELECT count(*) FROM "user")"), 1);
}

TEST_F(UserDaoTest, ASecondAccountLeavesTheFirstRowInTheTableNotCurrent)
{
    login(alice);
    login(bob);

    EXPECT_EQ(current()->userInfo, bob);
    const auto first = rowOf(alice);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->current);
    // A login has to clear the mark of the previous account as well as set its own.
    EXPECT_EQ(integerOf(R"(SELECT count(*) FROM "user" WHERE "current" = 1)"), 1);
}

TEST_F(UserDaoTest, LogoutClearsAndCountsEveryRowEvenWhenNobodyIsSignedIn)
{
    EXPECT_EQ(await(dao().logout()).value(), 0);
    login(alice);
    login(bob);

    // Only bob is current, yet the count is 2: the update touches every row, whatever its mark
    // was.
    EXPECT_EQ(await(dao().logout()).value(), 2);
    EXPECT_EQ(current(), std::nullopt);
    EXPECT_EQ(await(dao().logout()).value(), 2);
    // Logging out removes no account; both rows stay for a later login.
    EXPECT_EQ(integerOf(R"(SELECT count(*) FROM "user")"), 2);
}

TEST_F(UserDaoTest, TheCaptchaFlagChangesOnlyBit4OfTheCurrentRow)
{
    // Without a current row there is nothing to update, so the call succeeds with a count of 0.
    EXPECT_EQ(await(dao().setCaptchaLogin(true)).value(), 0);

    login(alice);
    // Sets the two lower bits, which must survive: 3 with bit 4 set is 7, setting it again leaves
    // 7, and clearing it gives 3 again.
    ASSERT_TRUE(execute(R"(UPDATE "user" SET "config" = 3)").ok());
    EXPECT_EQ(await(dao().setCaptchaLogin(true)).value(), 1);
    EXPECT_EQ(current()->config, 7);
    // The count is of rows matched, so it is 1 even though the value does not change.
    EXPECT_EQ(await(dao().setCaptchaLogin(true)).value(), 1);
    EXPECT_EQ(current()->config, 7);
    EXPECT_EQ(await(dao().setCaptchaLogin(false)).value(), 1);
    EXPECT_EQ(current()->config, 3);
}

TEST_F(UserDaoTest, UpdateUserInfoReplacesAnExistingRecordOnly)
{
    // An account without a row is no error, but no row is created for it either.
    ASSERT_TRUE(await(dao().updateUserInfo(alice)).ok());
    EXPECT_EQ(integerOf(R"(SELECT count(*) FROM "user")"), 0);

    login(alice);
    login(bob);
    // Alice is no longer current at this point, so the update has to find her row by key and must
    // leave both the mark and bob's row alone.
    SdkUserInfo refreshed = alice;
    refreshed.diskfreeMbytes = 5;
    ASSERT_TRUE(await(dao().updateUserInfo(refreshed)).ok());
    const auto first = rowOf(alice);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->userInfo, refreshed);
    EXPECT_FALSE(first->current);
    EXPECT_EQ(current()->userInfo, bob);

    // Another creation time is another account, which has no row.
    const SdkUserInfo stranger = userInfo(QStringLiteral("SN-1"), QStringLiteral("U1000"), QStringLiteral("1800000000"));
    ASSERT_TRUE(await(dao().updateUserInfo(stranger)).ok());
    EXPECT_EQ(integerOf(R"(SELECT count(*) FROM "user")"), 2);
}

TEST_F(UserDaoTest, AFailedLoginLeavesTheRowsAndTheCurrentOneAsTheyWere)
{
    login(alice);
    // Bob has no row yet, so his login needs the insert that this trigger aborts. A temporary
    // trigger exists only on the connection that created it, so it takes effect because the login
    // runs on that same connection.
    ASSERT_TRUE(execute(R"(CREATE TEMP TRIGGER refuse_users BEFORE INSERT ON "user" BEGIN SELECT RAISE(ABORT, 'refused'); END)")
                    .ok());

    auto failed = await(dao().login(bob));

    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().primaryCode(), 19); // SQLITE_CONSTRAINT (from the trigger)
    // Whatever the login did to alice's mark before the insert failed must have been rolled back
    // with it.
    EXPECT_EQ(current()->userInfo, alice);
    EXPECT_EQ(integerOf(R"(SELECT count(*) FROM "user")"), 1);
}

TEST_F(UserDaoTest, WatchUserInfoFirstEmitsNothingThenTheRowWhenALoginCommits)
{
    // Declared before the subscription, because the callback writes into it for as long as the
    // watch lives.
    std::vector<UserDao::CurrentUser> emitted;
    const WatchSubscription watch = dao().watchUserInfo([&emitted](const DbResult<UserDao::CurrentUser>& row) {
        ASSERT_TRUE(row.ok());
        emitted.push_back(row.value());
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return emitted.size() == 1; }));
    EXPECT_EQ(emitted.front(), std::nullopt);

    login(alice);

    ASSERT_TRUE(QTest::qWaitFor([&] { return emitted.size() == 2; }));
    ASSERT_TRUE(emitted.back().has_value());
    EXPECT_EQ(emitted.back()->userInfo, alice);
}

TEST_F(UserDaoTest, AnIdenticalRefreshEmitsAnEqualRowThatSkipUnchangedDrops)
{
    login(alice);
    std::vector<UserDao::CurrentUser> everyWrite;
    std::vector<UserDao::CurrentUser> changesOnly;
    const WatchSubscription all = dao().watchUserInfo([&everyWrite](const DbResult<UserDao::CurrentUser>& row) {
        everyWrite.push_back(row.ok() ? row.value() : std::nullopt);
    });
    const WatchSubscription changes = dao().watchUserInfo(skipUnchanged<UserDao::CurrentUser>(
        [&changesOnly](const DbResult<UserDao::CurrentUser>& row) { changesOnly.push_back(row.ok() ? row.value() : std::nullopt); }));
    // Both watches must have delivered their first row before the refresh; otherwise that first
    // run could already include it and the counts would be off.
    ASSERT_TRUE(QTest::qWaitFor([&] { return everyWrite.size() == 1 && changesOnly.size() == 1; }));

    // The server manager's refresh with the same record: a write, so the watch emits.
    ASSERT_TRUE(await(dao().updateUserInfo(alice)).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return everyWrite.size() == 2; }));
    ASSERT_TRUE(everyWrite[1].has_value());
    EXPECT_EQ(everyWrite[1], everyWrite[0]);
    // The two rows were read separately, so this checks that equal rows also hash equally.
    EXPECT_EQ(qHash(*everyWrite[1]), qHash(*everyWrite[0]));

    SdkUserInfo changed = alice;
    changed.diskfreeMbytes = 1;
    ASSERT_TRUE(await(dao().updateUserInfo(changed)).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return everyWrite.size() == 3; }));
    EXPECT_NE(everyWrite[2], everyWrite[1]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changesOnly.size() == 2; }));
    // Had the identical refresh passed the filter, the second entry would be the old record
    // instead of the changed one.
    EXPECT_EQ(changesOnly[1]->userInfo, changed);
    EXPECT_EQ(changesOnly.size(), 2u); // the identical refresh never reached it
}

} // namespace
