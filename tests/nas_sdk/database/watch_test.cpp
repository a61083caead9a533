/*
 * Pins down when a watch of the shared database runs its query: once on subscribing, then after
 * commits to the tables named with it. CountQuery is the watched query, Emissions gathers its
 * results, and watchRunCount() tells how many runs the database made. Expected results are waited
 * for on the event loop; that none came is checked after a round trip to the database worker or
 * once another watch has delivered. Two tests add a second worker thread, one to write a burst of
 * commits and one to hold the watch itself.
 */
#include "shared_database_test_support.h"

#include "nas_sdk/database/sqlite_statement.h"
#include "nas_sdk/util/worker_context.h"

#include <QObject>
#include <QTest>

#include <atomic>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using shared_database_test::await;
using shared_database_test::execute;
using shared_database_test::integerOf;
using shared_database_test::runOnWorker;
using shared_database_test::SharedDatabaseTest;

// A watched count of the rows of one table.
struct CountQuery {
    // Becomes part of the SQL text as a quoted identifier, since a table name cannot be bound as a
    // parameter.
    std::string table;

    DbResult<qint64> operator()(DatabaseSession& session) const
    {
        // Overwritten by the single row that count(*) yields, even for an empty table.
        qint64 count = -1;
        auto selected = session.select(SqlCommand {"SELECT count(*) FROM \"" + table + "\"", {}},
                                       [&count](const SqliteStatement& row) -> DbResult<void> {
                                           count = row.columnInt64(0);
                                           return {};
                                       });
        if (!selected) {
            return std::move(selected).error();
        }
        return count;
    }
};

// The results a watch delivered.
struct Emissions {
    std::vector<qint64> values;

    SharedDatabase::WatchCallback<qint64> recorder()
    {
        // A failed run is kept as -1, which no count can be, so it still adds to the number of
        // emissions. The callback holds this object's address, so the object must outlive the
        // watch.
        return [this](const DbResult<qint64>& count) { values.push_back(count.ok() ? count.value() : -1); };
    }
};

// Binds only the key; the row is not current and its record is an empty JSON object, which is
// enough for counting.
const char* const insertUser =
    R"(INSERT INTO "user" ("uniq_nas_sn_uname_create_time", "current", "user_info") VALUES (?, 0, '{}'))";

// A round trip of this worker to the database worker: every notice sent before its answer has
// been handled when it returns.
void syncWithDatabaseWorker()
{
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_TRUE(execute("SELECT 1").ok());
}

// A statement that must not wake the watch, with the name printed when it does. Its result is
// ignored by the loop, because the rolled-back case fails on purpose.
struct QuietWrite {
    const char* name;
    std::function<DbResult<void>()> write;
};

TEST_F(SharedDatabaseTest, AWatchEmitsWhenSubscribedAndAfterEachCommitToItsTableOnly)
{
    Emissions users;
    const WatchSubscription watch = database().watch(CountQuery {"user"}, {QStringLiteral("user")}, users.recorder());
    ASSERT_TRUE(QTest::qWaitFor([&] { return users.values.size() == 1; }));
    EXPECT_EQ(users.values.front(), 0);
    EXPECT_EQ(database().watchRunCount(), 1u);

    const QuietWrite quietWrites[] = {
        {"a commit to another table",
         [] { return execute("INSERT INTO server (user_id, address, priority) VALUES (1, 'a', 0)"); }},
        {"a rolled-back write to the table", [] {
             return await(database().transaction([](DatabaseSession& session) -> DbResult<void> {
                 auto inserted = session.insert(SqlCommand {insertUser, {QStringLiteral("never")}});
                 if (!inserted) {
                     return std::move(inserted).error();
                 }
                 // The insert itself succeeded; returning an error is what makes the transaction
                 // roll back.
                 return DatabaseError(DatabaseError::Kind::invalidData, QStringLiteral("abandoned"));
             }));
         }},
        {"a read of the table", [] { return execute(R"(SELECT * FROM "user")"); }},
    };
    for (const QuietWrite& quiet : quietWrites) {
        (void)quiet.write();
        // Without this round trip the checks could pass merely because a notice had not arrived
        // yet.
        syncWithDatabaseWorker();
        EXPECT_EQ(database().watchRunCount(), 1u) << quiet.name;
        EXPECT_EQ(users.values.size(), 1u) << quiet.name;
    }

    ASSERT_TRUE(execute(insertUser, {QStringLiteral("first")}).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return users.values.size() == 2; }));
    EXPECT_EQ(users.values.back(), 1);
    // One run for subscribing and one for this commit; the three quiet cases added none.
    EXPECT_EQ(database().watchRunCount(), 2u);
}

TEST_F(SharedDatabaseTest, AWatchStopsWithItsHandleOrItsOwner)
{
    Emissions live;
    Emissions cancelled;
    Emissions owned;
    const WatchSubscription liveWatch = database().watch(CountQuery {"user"}, {QStringLiteral("user")}, live.recorder());
    WatchSubscription cancelledWatch = database().watch(CountQuery {"user"}, {QStringLiteral("user")}, cancelled.recorder());
    auto owner = std::make_unique<QObject>();
    // No handle is kept here: the watch now belongs to the owner object and ends with it.
    database().watch(CountQuery {"user"}, {QStringLiteral("user")}, owned.recorder()).attachTo(owner.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return live.values.size() == 1 && cancelled.values.size() == 1 && owned.values.size() == 1; }));

    cancelledWatch.cancel();
    EXPECT_FALSE(cancelledWatch.isActive());
    owner.reset();
    ASSERT_TRUE(execute(insertUser, {QStringLiteral("first")}).ok());

    // The live watch is the signal that the commit has been handled; only after it do the
    // unchanged sizes of the other two mean anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return live.values.size() == 2; }));
    EXPECT_EQ(cancelled.values.size(), 1u);
    EXPECT_EQ(owned.values.size(), 1u);
    EXPECT_TRUE(liveWatch.isActive());
}

TEST_F(SharedDatabaseTest, ABurstOfCommitsIsFoldedIntoAFewRunsThatEndOnTheLastCommit)
{
    constexpr int transactions = 100;
    constexpr int rowsPerTransaction = 20;
    Emissions servers;
    const WatchSubscription watch = database().watch(CountQuery {"server"}, {QStringLiteral("server")}, servers.recorder());
    ASSERT_TRUE(QTest::qWaitFor([&] { return servers.values.size() == 1; }));

    // The UI worker handles nothing while the burst runs, so every notice of it waits for it.
    WorkerThread expansion(QStringLiteral("UploadService"));
    ASSERT_TRUE(expansion.start());
    // Blocks this thread until the whole burst is committed, with each transaction awaited on the
    // other worker before the next begins.
    const int committed = runOnWorker(expansion, [] {
        int done = 0;
        for (int transaction = 0; transaction < transactions; ++transaction) {
            auto written = await(database().transaction([transaction](DatabaseSession& session) -> DbResult<void> {
                for (int row = 0; row < rowsPerTransaction; ++row) {
                    auto inserted = session.insert(SqlCommand {
                        "INSERT INTO server (user_id, address, priority) VALUES (?, ?, 0)", {transaction, QString::number(row)}});
                    if (!inserted) {
                        return std::move(inserted).error();
                    }
                }
                return {};
            }));
            // Counts commits rather than attempts, so a failed transaction shows up in the check
            // below.
            done += written.ok() ? 1 : 0;
        }
        return done;
    });
    ASSERT_EQ(committed, transactions);

    // The last commit brings the table to 100 times 20, that is 2000 rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return servers.values.back() == transactions * rowsPerTransaction; }));
    // The first run, then one run for the first notice; it is served after the last commit, so
    // the notices still waiting behind it ask for nothing more.
    EXPECT_EQ(database().watchRunCount(), 2u);
    // Rows are only added, so a later result smaller than an earlier one would mean that a run
    // read an older state.
    for (std::size_t index = 1; index < servers.values.size(); ++index) {
        EXPECT_LE(servers.values[index - 1], servers.values[index]);
    }
}

// A write of a user row, passing over `unaffected`.
DbResult<void> insertUserPassingOver(const QString& name, const WatchSubscription& unaffected)
{
    // The handle given as the second argument names the one watch that this commit should not run;
    // other watches of the table are still told.
    return await(database().transaction(
        [name](DatabaseSession& session) -> DbResult<void> {
            auto inserted = session.insert(SqlCommand {insertUser, {name}});
            if (!inserted) {
                return std::move(inserted).error();
            }
            return {};
        },
        unaffected));
}

TEST_F(SharedDatabaseTest, AWriteThatPassesOverAWatchRunsItNoMoreButEveryOtherCommitStillDoes)
{
    Emissions users;
    Emissions alsoUsers;
    const WatchSubscription watch = database().watch(CountQuery {"user"}, {QStringLiteral("user")}, users.recorder());
    const WatchSubscription other = database().watch(CountQuery {"user"}, {QStringLiteral("user")}, alsoUsers.recorder());
    ASSERT_TRUE(QTest::qWaitFor([&] { return users.values.size() == 1 && alsoUsers.values.size() == 1; }));

    // Two such writes in a row: neither runs the watch they pass over; the other watch sees both.
    ASSERT_TRUE(insertUserPassingOver(QStringLiteral("first"), watch).ok());
    ASSERT_TRUE(insertUserPassingOver(QStringLiteral("second"), watch).ok());
    // Compares the latest value and not the number of emissions, since the two commits may be
    // folded into one run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alsoUsers.values.back() == 2; }));
    syncWithDatabaseWorker();
    // Still just the first result, taken when the table was empty.
    EXPECT_EQ(users.values, std::vector<qint64> {0});

    // An ordinary commit runs it again, and the result holds the rows passed over.
    ASSERT_TRUE(execute(insertUser, {QStringLiteral("third")}).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return users.values.size() == 2; }));
    // Two rows passed over plus the ordinary one: the query counts the table afresh, so the
    // skipped rows are not lost.
    EXPECT_EQ(users.values.back(), 3);

    // Right behind an ordinary commit whose result the watch may not have delivered yet, a write
    // passing over it never hides that commit.
    ASSERT_TRUE(execute(insertUser, {QStringLiteral("fourth")}).ok());
    ASSERT_TRUE(insertUserPassingOver(QStringLiteral("fifth"), watch).ok());
    // The run owed to the fourth row may happen before or after the fifth is committed, so both 4
    // and 5 are right.
    ASSERT_TRUE(QTest::qWaitFor([&] { return users.values.back() >= 4; }));

    // A write passing over a watch that is gone, or an empty handle, is an ordinary write.
    WatchSubscription cancelled = database().watch(CountQuery {"user"}, {QStringLiteral("user")}, [](const DbResult<qint64>&) {});
    cancelled.cancel();
    ASSERT_TRUE(insertUserPassingOver(QStringLiteral("sixth"), cancelled).ok());
    ASSERT_TRUE(insertUserPassingOver(QStringLiteral("seventh"), WatchSubscription {}).ok());
    // All seven rows are counted, including those whose commits named no live watch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return users.values.back() == 7; }));
}

TEST_F(SharedDatabaseTest, AWatchOfAnotherWorkerSeesTheCommitsOfThisOne)
{
    WorkerThread watcher(QStringLiteral("BackupService"));
    ASSERT_TRUE(watcher.start());
    ASSERT_TRUE(execute("SELECT 1").ok());
    // Written on the watcher's thread and read on this one, hence atomic. It is shared because
    // this local is destroyed before the watcher, which is declared earlier, and the callback may
    // still need it. Here -1 means no result yet and -2 a failed run.
    auto seen = std::make_shared<std::atomic<qint64>>(-1);
    runOnWorker(watcher, [seen] {
        auto subscription = database().watch(CountQuery {"user"}, {QStringLiteral("user")},
                                             [seen](const DbResult<qint64>& count) { seen->store(count.ok() ? count.value() : -2); });
        // Kept in the watcher's context until that worker ends.
        WorkerContext::current().instances().put(std::make_shared<WatchSubscription>(std::move(subscription)));
    });
    // The first result must be in before the insert; otherwise the first run could already count
    // the new row and prove nothing about the commit's notice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen->load() == 0; }));

    ASSERT_TRUE(execute(insertUser, {QStringLiteral("first")}).ok());

    ASSERT_TRUE(QTest::qWaitFor([&] { return seen->load() == 1; }));
    EXPECT_EQ(integerOf(R"(SELECT count(*) FROM "user")"), 1);
}

} // namespace
