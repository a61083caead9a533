/*
 * Runs the backup table's reads, status changes, watch and two batch writers against a test
 * database, and then the progress arithmetic without one. Most tests append rows for a signed-in
 * user, call the DAO and look at the table with SQL of their own, as a stored status code and the
 * TaskletStatus it reads as can differ. Progress reports and completions return futures, which
 * several calls may share, so tests hold them and wait later. Time comes from a manual clock, and
 * the order in which fixture, log, clock and store are set up matters.
 */
#include "shared_database_test_support.h"

#include "nas_sdk/database/backup_dao.h"
#include "nas_sdk/database/backup_progress.h"
#include "nas_sdk/database/backup_queries.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/log/log.h"
#include "tests/support/manual_clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroFuture>
#include <QTest>

#include <chrono>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using shared_database_test::await;
using shared_database_test::execute;
using shared_database_test::integerOf;
using shared_database_test::SharedDatabaseTest;
using shared_database_test::userInfo;
using std::chrono::milliseconds;

std::string describe(const DatabaseError& error)
{
    return error.toString().toStdString();
}

// Waits for a batch writer's run.
DbResult<void> awaitRun(QFuture<DbResult<void>> run)
{
    // The future is a parameter of the coroutine and not a capture. Parameters are kept in the
    // coroutine's frame, while captures live in the lambda object.
    return await([](QFuture<DbResult<void>> future) -> QCoro::Task<DbResult<void>> {
        co_return co_await future;
    }(std::move(run)));
}

// A round trip to the database worker: the table notices sent before it have been handled, and
// a watch run they caused has been sent.
void syncWithDatabaseWorker()
{
    // The statement changes nothing, so it causes no table notice of its own.
    ASSERT_TRUE(execute("SELECT 1").ok());
}

// Every test runs on a manual clock installed before the store is made (its writers keep the
// worker's clock), so update times and the half-second pacing move only when the test says.
class BackupDaoTest : public SharedDatabaseTest {
protected:
    void SetUp() override
    {
        SharedDatabaseTest::SetUp();
        // The worker's log keeps the clock it was made with: make it on the system clock, as a
        // failed batch write logs.
        Log::instance();
        WorkerContext::current().setClock(&clock);
        // Comes last because signing in uses the store, which has to find the manual clock already
        // in place.
        alice = signIn(QStringLiteral("U1000"));
    }

    void TearDown() override
    {
        // The base class goes first, while the clock still exists for whatever runs on it. The
        // worker's context then lets go of the clock, which is destroyed with the fixture and
        // would leave a dangling pointer.
        SharedDatabaseTest::TearDown();
        WorkerContext::current().setClock(nullptr);
    }

    BackupDao& dao() { return database().dao<BackupDao>(); }

    // Makes the user current and answers the id of its row. Signing in again under a known uname
    // makes the same row current, on which the tests that switch between two users rely. A failure
    // is only expected against, as ASSERT_TRUE cannot be used in a function that returns a value.
    qint64 signIn(const QString& uname)
    {
        auto signedIn = await(database().userDao().login(userInfo(QStringLiteral("SN-1"), uname)));
        EXPECT_TRUE(signedIn.ok()) << describe(signedIn.error());
        return integerOf(R"(SELECT "id" FROM "user" WHERE "current" = 1)");
    }

    // Leaves updateTs unset, so the append fills it in from the worker's clock.
    static BackupCompanion rowOf(qint64 userId, const QString& assetId, qint64 size = 1000)
    {
        return BackupCompanion::insert(userId, assetId, false, QStringLiteral("/photos/") + assetId, size);
    }

    // Appends one row and answers its id.
    qint64 add(qint64 userId, const QString& assetId, qint64 size = 1000)
    {
        auto appended = await(dao().appendTask({rowOf(userId, assetId, size)}));
        EXPECT_TRUE(appended.ok()) << describe(appended.error());
        // The append does not tell the id, so it is looked up. For an asset the user already has,
        // this is the id of the existing row.
        return idOf(userId, assetId);
    }

    qint64 idOf(qint64 userId, const QString& assetId)
    {
        return integerOf(R"(SELECT "id" FROM "backup" WHERE "user_id" = )" + std::to_string(userId)
                         + R"( AND "asset_id" = ')" + assetId.toStdString() + "'");
    }

    // Reads past the DAO and therefore sees rows of users who are not signed in. A missing row
    // gives an empty value, and so does a failed read, which also fails the test.
    std::optional<BackupData> stored(qint64 id)
    {
        auto row = await(database().read([id](DatabaseSession& session) {
            return session.selectFirst<BackupData>(SqlCommand {R"(SELECT * FROM "backup" WHERE "id" = ?)", {id}});
        }));
        EXPECT_TRUE(row.ok()) << describe(row.error());
        return row.ok() ? row.value() : std::nullopt;
    }

    // The raw number is needed because several codes read as the same TaskletStatus: 1, 2 and 3
    // all come back as waiting.
    qint64 codeOf(qint64 id)
    {
        return integerOf(R"(SELECT "status" FROM "backup" WHERE "id" = )" + std::to_string(id));
    }

    // Writes the code directly, without the DAO's conditions and without touching the update time,
    // to put a row into a chosen starting state.
    void setCode(qint64 id, qint64 code)
    {
        ASSERT_TRUE(execute(R"(UPDATE "backup" SET "status" = ? WHERE "id" = ?)", {code, id}).ok());
    }

    // Records the `done` of every write of a backup row, to count writes.
    void recordWrites()
    {
        // Has to be called before the writes that are to be counted. The trigger fires for
        // updates, so appending a row counts as none, while an update that changes no value still
        // counts as one.
        ASSERT_TRUE(execute(R"(CREATE TABLE "writes" ("row" INTEGER, "done" INTEGER))").ok());
        ASSERT_TRUE(execute(R"(CREATE TRIGGER "record_write" AFTER UPDATE ON "backup" BEGIN
                               INSERT INTO "writes" VALUES (NEW."id", NEW."done"); END)")
                        .ok());
    }
    qint64 writesOf(qint64 id)
    {
        return integerOf(R"(SELECT count(*) FROM "writes" WHERE "row" = )" + std::to_string(id));
    }

    // Update times are stored in microseconds, while the clock counts milliseconds.
    qint64 nowUs() const { return clock.nowMs() * 1000; }

    ManualClock clock;
    qint64 alice = 0;
};

TEST_F(BackupDaoTest, AppendingKnownAssetsLeavesTheirRowsAsTheyWere)
{
    const qint64 first = add(alice, QStringLiteral("a"));
    // The cancelled status and the later clock make a rewrite visible: an append that reset the
    // row would change its status or its update time.
    ASSERT_TRUE(await(dao().cancelTask({first})).ok());
    const std::optional<BackupData> before = stored(first);
    clock.advance(milliseconds(1000));

    // The known asset comes with another size, 5 instead of 1000, which must not reach the row
    // either.
    const std::vector<BackupCompanion> again {rowOf(alice, QStringLiteral("a"), 5), rowOf(alice, QStringLiteral("b"))};
    ASSERT_TRUE(await(dao().appendTask(again)).ok());

    // The whole record is compared, so size, status and update time are covered together.
    EXPECT_EQ(stored(first), before);
    EXPECT_EQ(stored(first)->status, TaskletStatus::cancel);
    const std::optional<BackupData> added = stored(idOf(alice, QStringLiteral("b")));
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->updateTs, nowUs()); // the worker's clock, in microseconds
    EXPECT_EQ(added->status, TaskletStatus::waiting);
    EXPECT_EQ(added->progress, 0.0);
    EXPECT_EQ(added->percent, QStringLiteral("0.00"));
    EXPECT_EQ(integerOf(R"(SELECT count(*) FROM "backup")"), 2);
}

TEST_F(BackupDaoTest, ARowWithoutARequiredFieldFailsTheAppendAndWritesNothing)
{
    BackupCompanion incomplete = rowOf(alice, QStringLiteral("b"));
    incomplete.assetId.reset();

    // The complete row comes first, so it would be in the table if rows were written one by one
    // until the faulty one. The count of 0 shows that the append is all or nothing.
    auto appended = await(dao().appendTask({rowOf(alice, QStringLiteral("a")), incomplete}));

    ASSERT_FALSE(appended.ok());
    EXPECT_EQ(appended.error().kind, DatabaseError::Kind::invalidData);
    EXPECT_TRUE(appended.error().message.contains(QStringLiteral("assetId"))) << describe(appended.error());
    EXPECT_EQ(integerOf(R"(SELECT count(*) FROM "backup")"), 0);
}

TEST_F(BackupDaoTest, ReadsSeeOnlyTheCurrentUsersRowsAndTheWaitingBatchIsCapped)
{
    std::vector<BackupCompanion> rows;
    // 120 rows are more than the 100 that one batch of waiting rows may hold.
    for (int index = 0; index < 120; ++index) {
        rows.push_back(rowOf(alice, QStringLiteral("a%1").arg(index)));
    }
    ASSERT_TRUE(await(dao().appendTask(rows)).ok());
    const qint64 bob = signIn(QStringLiteral("U1001"));
    const qint64 bobsWaiting = add(bob, QStringLiteral("b-waiting"));
    const qint64 bobsSent = add(bob, QStringLiteral("b-sent"));
    // Code 2 is a sent row. It belongs to bob, so alice must see no sent row at all.
    setCode(bobsSent, 2);
    signIn(QStringLiteral("U1000"));

    auto waiting = await(dao().getTaskWaiting());
    ASSERT_TRUE(waiting.ok()) << describe(waiting.error());
    EXPECT_EQ(waiting->size(), 100u);
    for (const BackupData& row : waiting.value()) {
        EXPECT_EQ(row.userId, alice);
    }
    EXPECT_EQ(await(dao().getSendSuccessTask()).value().size(), 0u);

    // Bob signed in sees his rows only, and nobody signed in sees none.
    signIn(QStringLiteral("U1001"));
    ASSERT_EQ(await(dao().getTaskWaiting()).value().size(), 1u);
    EXPECT_EQ(await(dao().getTaskWaiting()).value().front().id, bobsWaiting);
    EXPECT_EQ(await(dao().getSendSuccessTask()).value().size(), 1u);
    ASSERT_TRUE(await(database().userDao().logout()).ok());
    EXPECT_TRUE(await(dao().getTaskWaiting()).value().empty());
    // Without a current user the count is 0 and not an error, although waiting rows exist.
    EXPECT_EQ(await(dao().getRunningCount({TaskletStatus::waiting})).value(), 0);
}

TEST_F(BackupDaoTest, TheReadyRowIsPreparedOrRunningAndSentRowsComeNewestFirst)
{
    EXPECT_EQ(await(dao().getTaskReady()).value(), std::nullopt);
    const qint64 waiting = add(alice, QStringLiteral("waiting"));
    const qint64 older = add(alice, QStringLiteral("older"));
    const qint64 newer = add(alice, QStringLiteral("newer"));
    // Ids grow with each append, so the row added later also gets the later update time: ids 2 and
    // 3 would get 20 and 30.
    ASSERT_TRUE(execute(R"(UPDATE "backup" SET "status" = 2, "update_ts" = "id" * 10 WHERE "id" IN (?, ?))",
                        {older, newer})
                    .ok());
    // One row is waiting and two are sent, and neither state counts as ready.
    EXPECT_EQ(await(dao().getTaskReady()).value(), std::nullopt);

    // Stores code 1 and the 400 bytes already done. The modifyBackupStatus() call below moves the
    // row on to code 5, and getTaskReady() must find it in both states.
    ASSERT_EQ(await(dao().taskReady(waiting, 400)).value(), 1);
    const std::optional<BackupData> ready = await(dao().getTaskReady()).value();
    ASSERT_TRUE(ready.has_value());
    EXPECT_EQ(ready->id, waiting);
    EXPECT_EQ(ready->done, 400);
    ASSERT_EQ(await(dao().modifyBackupStatus(waiting)).value(), 1);
    EXPECT_EQ(await(dao().getTaskReady()).value()->id, waiting);

    const std::vector<BackupData> sent = await(dao().getSendSuccessTask()).value();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, newer);
    EXPECT_EQ(sent[1].id, older);
}

// Each write stores its code; a record reads the code back by TaskletStatus' rules.
TEST_F(BackupDaoTest, WritesStoreTheirCodesAndRecordsReadThemBack)
{
    // A case holds a DAO call, the code it must store and what a record then reads. Code and
    // reading are checked apart, since taskReady, taskSent and taskSendFailed store 1, 2 and 3 and
    // all read as waiting.
    struct WriteCase {
        const char* name;
        std::function<DbResult<qint64>(BackupDao&, qint64)> write;
        qint64 code;
        TaskletStatus readsAs;
        QString errMsg;
    };
    const WriteCase cases[] = {
        {"taskReady", [](BackupDao& dao, qint64 id) { return await(dao.taskReady(id, 10)); }, 1,
         TaskletStatus::waiting, {}},
        {"taskSent", [](BackupDao& dao, qint64 id) { return await(dao.taskSent(id)); }, 2, TaskletStatus::waiting, {}},
        {"taskSendFailed", [](BackupDao& dao, qint64 id) { return await(dao.taskSendFailed(id)); }, 3,
         TaskletStatus::waiting, {}},
        {"modifyBackupStatus", [](BackupDao& dao, qint64 id) { return await(dao.modifyBackupStatus(id)); }, 5,
         TaskletStatus::running, {}},
        {"errorTask",
         [](BackupDao& dao, qint64 id) { return await(dao.errorTask(id, TaskError::fileNameTooLongError)); }, 8,
         TaskletStatus::pause, QStringLiteral("fileNameTooLongError")},
        {"cancelTask", [](BackupDao& dao, qint64 id) { return await(dao.cancelTask({id, 999})); }, 10,
         TaskletStatus::cancel, {}},
        {"completeTask",
         [](BackupDao& dao, qint64 id) -> DbResult<qint64> {
             // completeTask() answers a future without a row count. The case waits for the run and
             // answers 1 itself to fit the others.
             auto run = awaitRun(dao.completeTask({id}));
             if (!run) {
                 return std::move(run).error();
             }
             return 1;
         },
         15, TaskletStatus::complete, {}},
    };
    for (const WriteCase& write : cases) {
        SCOPED_TRACE(write.name);
        const qint64 id = add(alice, QString::fromUtf8(write.name));

        auto changed = write.write(dao(), id);

        ASSERT_TRUE(changed.ok()) << describe(changed.error());
        // The number of changed rows. The cancelTask case also names id 999, which no row has, and
        // still counts one.
        EXPECT_EQ(changed.value(), 1);
        EXPECT_EQ(codeOf(id), write.code);
        const std::optional<BackupData> row = stored(id);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->status, write.readsAs);
        EXPECT_EQ(row->errMsg, write.errMsg);
    }
    // The other cases do not look at the bytes done, so the 10 given to taskReady() is checked
    // here.
    EXPECT_EQ(stored(idOf(alice, QStringLiteral("taskReady")))->done, 10);
}

TEST_F(BackupDaoTest, SentAndSendFailedChangeOnlyRowsThatAreStillActive)
{
    struct GuardCase {
        qint64 code;
        bool active;
    };
    // Codes 8, 10 and 15 are a row stopped by an error, a cancelled and a completed one. A late
    // send result must not bring them back.
    const GuardCase cases[] = {{0, true}, {1, true}, {2, true}, {3, true}, {5, true},
                               {8, false}, {10, false}, {15, false}};
    for (const GuardCase& guard : cases) {
        for (const bool sendFailed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "code " << guard.code << (sendFailed ? " taskSendFailed" : " taskSent"));
            // A fresh row for each pairing, named for example "5-0" and "5-1", so that one call
            // does not see what the other left.
            const qint64 id = add(alice, QStringLiteral("%1-%2").arg(guard.code).arg(sendFailed));
            setCode(id, guard.code);

            auto changed = await(sendFailed ? dao().taskSendFailed(id) : dao().taskSent(id));

            ASSERT_TRUE(changed.ok()) << describe(changed.error());
            // For a stopped row the call succeeds and changes 0 rows. That is no error.
            EXPECT_EQ(changed.value(), guard.active ? 1 : 0);
            EXPECT_EQ(codeOf(id), guard.active ? (sendFailed ? 3 : 2) : guard.code);
        }
    }
}

TEST_F(BackupDaoTest, DiskFullPausesEveryWaitingRowAndTheResetLeavesStoppedRows)
{
    const qint64 bob = signIn(QStringLiteral("U1001"));
    // Alice is current again from here, so bob's rows show whether the two calls reach beyond the
    // current user.
    signIn(QStringLiteral("U1000"));
    // code at the start, after errorAllWaitingTask, after runningStatusReset
    struct ResetCase {
        qint64 code;
        qint64 afterDiskFull;
        qint64 afterReset;
    };
    // A waiting row goes 0, 8, 8: paused by the full disk and then left alone by the reset. A
    // running one goes 5, 5, 0, because the disk error skips it and the reset makes it wait again.
    const ResetCase cases[] = {{0, 8, 8},  {1, 1, 0},   {2, 2, 0},   {3, 3, 0},
                               {5, 5, 0},  {8, 8, 8},   {10, 10, 10}, {15, 15, 15}};
    std::vector<qint64> ids;
    for (const qint64 user : {alice, bob}) {
        for (const ResetCase& reset : cases) {
            ids.push_back(add(user, QStringLiteral("code-%1").arg(reset.code)));
            setCode(ids.back(), reset.code);
        }
    }

    ASSERT_TRUE(await(dao().errorAllWaitingTask()).ok());
    for (std::size_t index = 0; index < ids.size(); ++index) {
        // The ids were added user by user in the order of the cases, so the remainder finds the
        // case: index 11 is 11 % 8 = 3, bob's row with code 3.
        const ResetCase& reset = cases[index % std::size(cases)];
        EXPECT_EQ(codeOf(ids[index]), reset.afterDiskFull) << "code " << reset.code;
        // Rows that started with code 8 got it from setCode(), so they have no message, and the
        // call must not give them one.
        EXPECT_EQ(stored(ids[index])->errMsg, reset.code == 0 ? QStringLiteral("diskNoSpaceError") : QString());
    }

    ASSERT_TRUE(await(dao().runningStatusReset()).ok());
    for (std::size_t index = 0; index < ids.size(); ++index) {
        const ResetCase& reset = cases[index % std::size(cases)];
        EXPECT_EQ(codeOf(ids[index]), reset.afterReset) << "code " << reset.code;
    }
}

TEST_F(BackupDaoTest, TheRunningCountCountsTheGivenCodesOfTheCurrentUser)
{
    int asset = 0;
    for (const qint64 code : {0, 1, 1, 5, 8}) {
        setCode(add(alice, QStringLiteral("asset-%1").arg(asset++)), code);
    }
    const qint64 bob = signIn(QStringLiteral("U1001"));
    // Bob's prepared row must not add to alice's counts.
    setCode(add(bob, QStringLiteral("bob")), 1);
    signIn(QStringLiteral("U1000"));

    struct CountCase {
        std::vector<TaskletStatus> codes;
        qint64 count;
    };
    // Alice has the codes 0, 1, 1, 5 and 8. Prepared and running give 2 + 1 = 3. Waiting with
    // prepared named twice gives 1 + 2 = 3, so a repeated code does not count its rows again. An
    // empty list counts nothing.
    const CountCase cases[] = {
        {{}, 0},
        {{TaskletStatus::prepared}, 2},
        {{TaskletStatus::prepared, TaskletStatus::running}, 3},
        {{TaskletStatus::waiting, TaskletStatus::prepared, TaskletStatus::prepared}, 3},
        {{TaskletStatus::complete}, 0},
    };
    for (const CountCase& count : cases) {
        EXPECT_EQ(await(dao().getRunningCount(count.codes)).value(), count.count) << count.codes.size() << " codes";
    }
}

TEST_F(BackupDaoTest, WatchRunningEmitsWhenTheCountOrItsRowsChange)
{
    std::vector<qint64> running;
    for (const char* asset : {"r1", "r2", "r3"}) {
        running.push_back(add(alice, QString::fromUtf8(asset)));
        ASSERT_TRUE(await(dao().modifyBackupStatus(running.back())).ok());
    }
    const qint64 waiting = add(alice, QStringLiteral("w"));
    // Declared before the subscription, so it outlives the callback that writes into it.
    std::vector<qint64> counts;
    const WatchSubscription watch = dao().watchRunning(
        {TaskletStatus::running},
        [&counts](const DbResult<qint64>& count) { counts.push_back(count.ok() ? count.value() : -1); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !counts.empty(); }));
    EXPECT_EQ(counts, std::vector<qint64>({3}));

    // Writes to both tables that leave the count as it is: the watch runs, nothing is emitted.
    const quint64 runsBefore = database().watchRunCount();
    // The waiting row gets code 1, which is not running, and the next call writes the user table.
    // The watch depends on both tables.
    ASSERT_TRUE(await(dao().taskReady(waiting, 0)).ok());
    ASSERT_TRUE(await(database().userDao().setCaptchaLogin(true)).ok());
    // The first round trip sees the watch run sent, and the second one sees it through.
    syncWithDatabaseWorker();
    syncWithDatabaseWorker();
    // Shows that the watch did read again, so the missing emission is a decision and not a missed
    // notice.
    EXPECT_GT(database().watchRunCount(), runsBefore);
    EXPECT_EQ(counts, std::vector<qint64>({3}));

    // One row leaves and another takes its place before the watch reads again: the count stays,
    // yet a watcher waiting for new rows must hear of it.
    const auto swap = [&](qint64 leaving, qint64 coming) {
        // Both updates share one transaction, so the watch cannot read between them and report a
        // count of 2.
        return database().transaction([leaving, coming](DatabaseSession& session) -> DbResult<qint64> {
            BackupCompanion sent;
            sent.status = TaskletStatus::sent;
            BackupCompanion taken;
            taken.status = TaskletStatus::running;
            const DbResult<qint64> left = BackupQueries::updateById(session, sent, leaving, false);
            if (!left.ok()) {
                return left;
            }
            return BackupQueries::updateById(session, taken, coming, false);
        });
    };
    // The running rows were r1, r2 and r3 and are now r1, r2 and w. The count is 3 both times, so
    // the emission must come from the change of rows.
    ASSERT_TRUE(await(swap(running[2], waiting)).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return counts.size() == 2; }));
    EXPECT_EQ(counts.back(), 3);

    ASSERT_TRUE(await(dao().taskSent(running[0])).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return counts.size() == 3; }));
    ASSERT_TRUE(await(database().userDao().logout()).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return counts.size() == 4; }));
    // Gives a surplus emission the time to arrive before the full list is compared.
    syncWithDatabaseWorker();
    syncWithDatabaseWorker();
    EXPECT_EQ(counts, std::vector<qint64>({3, 3, 2, 0}));
}

// After a progress write, reports within half a second are dropped unless one is final.
TEST_F(BackupDaoTest, ReportsWithinHalfASecondOfAWriteAreDroppedUnlessFinal)
{
    struct PacingCase {
        const char* name;
        milliseconds after;
        std::vector<qint64> done; // of a 10,000-byte file, sent in one turn
        bool written;
        qint64 speed;
    };
    // The speed is measured from the first write at 1000 bytes. A final 10000 after 200 ms gives
    // 9000 * 5 = 45000 bytes a second, and 2000 after 501 ms gives 1000000 / 501 = 1996. At
    // exactly 500 ms a report is still dropped.
    const PacingCase cases[] = {
        {"three reports within half a second", milliseconds(200), {2000, 3000, 4000}, false, 0},
        {"the last of three is final", milliseconds(200), {2000, 3000, 10000}, true, (10000 - 1000) * 5},
        {"a report at exactly half a second", milliseconds(500), {2000}, false, 0},
        {"a report just after half a second", milliseconds(501), {2000}, true, 1000 * 1000 / 501},
    };
    recordWrites();
    for (const PacingCase& pacing : cases) {
        SCOPED_TRACE(pacing.name);
        const qint64 id = add(alice, QString::fromUtf8(pacing.name), 10000);
        // Moves past the half second that begins with the append, so the first report is written.
        clock.advance(milliseconds(1000));
        ASSERT_TRUE(awaitRun(dao().updateTaskProgress({id, 1000, 1000, 10000})).ok());
        const BackupData written = *stored(id);
        ASSERT_EQ(written.done, 1000);
        ASSERT_EQ(written.updateTs, nowUs());

        clock.advance(pacing.after);
        // The futures are collected before any of them is awaited, so that all reports of a case
        // are made in one turn.
        std::vector<QFuture<DbResult<void>>> runs;
        for (const qint64 done : pacing.done) {
            runs.push_back(dao().updateTaskProgress({id, 1000, done, 10000}));
        }
        for (const QFuture<DbResult<void>>& run : runs) {
            // A dropped report is no failure: its future ends successfully as well.
            ASSERT_TRUE(awaitRun(run).ok());
        }

        const BackupData row = *stored(id);
        // The first report accounts for one write. Three reports ending in a final one still add
        // just one more.
        EXPECT_EQ(writesOf(id), pacing.written ? 2 : 1);
        if (!pacing.written) {
            // Not even the update time may move. A dropped report that moved it would push the
            // next write further away.
            EXPECT_EQ(row, written);
            continue;
        }
        EXPECT_EQ(row.done, pacing.done.back());
        EXPECT_EQ(row.updateTs, nowUs());
        EXPECT_EQ(row.speed, pacing.speed);
        EXPECT_DOUBLE_EQ(row.progress, static_cast<double>(pacing.done.back()) / 10000.0);
    }
}

TEST_F(BackupDaoTest, ManyReportsOfARowWaitingForTheWriterBecomeOneWrite)
{
    recordWrites();
    const qint64 other = add(alice, QStringLiteral("other"));
    const qint64 busy = add(alice, QStringLiteral("busy"), 50'000);
    clock.advance(milliseconds(2000));

    // The first report starts a run; the others wait for it, one entry per row.
    const QFuture<DbResult<void>> first = dao().updateTaskProgress({other, 10, 10, 1000});
    std::vector<QFuture<DbResult<void>>> runs;
    // Reports 999, 1999 and so on up to 49999 bytes, each one short of a round thousand, so none
    // of the 50 is final.
    for (qint64 done = 1000; done <= 50'000; done += 1000) {
        runs.push_back(dao().updateTaskProgress({busy, 1000, done - 1, 50'000}));
    }
    // The row of the first report is already being written. The 50 later reports share a single
    // entry.
    EXPECT_EQ(dao().pendingProgressRows(), 1u);
    ASSERT_TRUE(awaitRun(first).ok());
    // Waiting for the first future was enough, as the run also wrote what came in meanwhile.
    for (const QFuture<DbResult<void>>& run : runs) {
        EXPECT_TRUE(run.isFinished());
    }

    EXPECT_EQ(writesOf(busy), 1);
    const BackupData row = *stored(busy);
    EXPECT_EQ(row.done, 49'999);
    EXPECT_EQ(row.size, 50'000);
    // 49999 bytes in the 2 seconds since the append, divided as integers: 24999.
    EXPECT_EQ(row.speed, 49'999 / 2);
    // 99.998 percent rounds up to "100.00". The status stays waiting, because a progress write
    // does not complete a row.
    EXPECT_EQ(row.percent, QStringLiteral("100.00"));
    EXPECT_EQ(row.status, TaskletStatus::waiting);
    EXPECT_EQ(writesOf(other), 1);
}

TEST_F(BackupDaoTest, UpdateTimesKeepTheirMicroseconds)
{
    BackupCompanion row = rowOf(alice, QStringLiteral("precise"), 2'000'000);
    // The 123 microseconds are finer than the clock, so they survive only if nothing on the way
    // rounds to milliseconds.
    row.updateTs = nowUs() + 123;
    ASSERT_TRUE(await(dao().appendTask({row})).ok());
    const qint64 id = idOf(alice, QStringLiteral("precise"));
    EXPECT_EQ(stored(id)->updateTs, nowUs() + 123);

    clock.advance(milliseconds(1000));
    // One second after the clock's last time, 1000000 - 123 = 999877 microseconds have passed for
    // the row. Had the 123 been lost, the speed would be 999877 and not 1000000.
    ASSERT_TRUE(awaitRun(dao().updateTaskProgress({id, 999'877, 999'877, 2'000'000})).ok());

    const BackupData written = *stored(id);
    EXPECT_EQ(written.updateTs, nowUs());
    EXPECT_EQ(written.speed, 1'000'000); // 999,877 bytes over 999,877 microseconds
    EXPECT_EQ(written.percent, QStringLiteral("49.99"));
}

TEST_F(BackupDaoTest, AReportForAMissingRowWritesNothing)
{
    const qint64 id = add(alice, QStringLiteral("kept"));
    clock.advance(milliseconds(1000));
    // The id belongs to no row. A report for an existing row follows at once, to show that the
    // missing one does not spoil the writes of its neighbours.
    const QFuture<DbResult<void>> run = dao().updateTaskProgress({id + 100, 10, 10, 1000});
    (void)dao().updateTaskProgress({id, 10, 10, 1000});

    // A report without a row is skipped and does not fail the run.
    ASSERT_TRUE(awaitRun(run).ok());
    EXPECT_EQ(integerOf(R"(SELECT count(*) FROM "backup")"), 1);
    EXPECT_EQ(stored(id)->done, 10);
}

TEST_F(BackupDaoTest, CompletionsDuringARunShareItsFutureAndAllEndComplete)
{
    const qint64 a = add(alice, QStringLiteral("a"));
    const qint64 b = add(alice, QStringLiteral("b"));
    const qint64 c = add(alice, QStringLiteral("c"));

    const QFuture<DbResult<void>> first = dao().completeTask({a, b});
    // Made while the first run is still going. It names a new row and one that is already being
    // written, and both must end complete.
    const QFuture<DbResult<void>> second = dao().completeTask({c, a});
    EXPECT_FALSE(first.isFinished());
    EXPECT_EQ(dao().pendingCompletions(), 2u); // a and b are being written, c and a wait

    // Waiting for the second future also ends the first, since both stand for the same run.
    ASSERT_TRUE(awaitRun(second).ok());
    EXPECT_TRUE(first.isFinished());
    EXPECT_TRUE(first.result().ok());
    for (const qint64 id : {a, b, c}) {
        EXPECT_EQ(stored(id)->status, TaskletStatus::complete) << id;
    }

    // After the run a new one starts.
    const qint64 d = add(alice, QStringLiteral("d"));
    // A finished run must not be reused: its future would be done at once, although d has not been
    // written.
    const QFuture<DbResult<void>> later = dao().completeTask({d});
    EXPECT_FALSE(later.isFinished());
    ASSERT_TRUE(awaitRun(later).ok());
    EXPECT_EQ(codeOf(d), 15);
}

// A failed write keeps what it was writing; the writer tries again after its back-off.
TEST_F(BackupDaoTest, AFailedBatchWriteKeepsItsUpdatesForTheNextRun)
{
    struct FailureCase {
        const char* name;
        const char* failingWrite; // the WHEN of a trigger that refuses the write
        std::function<QFuture<DbResult<void>>(BackupDao&, qint64)> start;
        std::function<std::size_t(BackupDao&)> pending;
        std::function<bool(const BackupData&)> written;
    };
    // Each trigger refuses exactly the write of its case. The progress report is for 1000 of 1000
    // bytes and so is final, which matters because the clock has not moved since the append and an
    // ordinary report would be dropped.
    const FailureCase cases[] = {
        {"completion", R"(NEW."status" = 15)", [](BackupDao& dao, qint64 id) { return dao.completeTask({id}); },
         [](BackupDao& dao) { return dao.pendingCompletions(); },
         [](const BackupData& row) { return row.status == TaskletStatus::complete; }},
        {"progress", R"(NEW."done" = 1000)",
         [](BackupDao& dao, qint64 id) { return dao.updateTaskProgress({id, 1000, 1000, 1000}); },
         [](BackupDao& dao) { return dao.pendingProgressRows(); },
         [](const BackupData& row) { return row.done == 1000 && row.percent == QStringLiteral("100.00"); }},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.name);
        const qint64 id = add(alice, QString::fromUtf8(failure.name));
        ASSERT_TRUE(execute(std::string(R"(CREATE TRIGGER "refuse" BEFORE UPDATE ON "backup" WHEN )")
                            + failure.failingWrite + " BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .ok());

        auto run = awaitRun(failure.start(dao(), id));

        // The waiting caller learns of the failure at once, even though the update stays pending
        // for another try.
        ASSERT_FALSE(run.ok());
        EXPECT_EQ(run.error().primaryCode(), 19) << describe(run.error()); // SQLITE_CONSTRAINT
        EXPECT_EQ(failure.pending(dao()), 1u);
        EXPECT_FALSE(failure.written(*stored(id)));

        // The refusal is lifted before the clock moves, so the retry finds nothing in its way. The
        // next case can then create a trigger of the same name.
        ASSERT_TRUE(execute(R"(DROP TRIGGER "refuse")").ok());
        clock.advance(Executor::firstBackoff);
        // Nothing is called on the DAO to start the retry: the passed back-off alone does it,
        // while the wait keeps events running.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dao().isWriting(); }));
        EXPECT_EQ(failure.pending(dao()), 0u);
        EXPECT_TRUE(failure.written(*stored(id)));
    }
}

TEST_F(BackupDaoTest, ClosingTheStoreEndsARunStillWaitedFor)
{
    const qint64 id = add(alice, QStringLiteral("a"));
    const QFuture<DbResult<void>> run = dao().completeTask({id});

    // The store goes away with the completion still under way. Its future has to finish with an
    // error, as a caller awaiting it would otherwise hang forever.
    DatabaseWorker::shutDownForTesting();

    ASSERT_TRUE(run.isFinished());
    ASSERT_FALSE(run.result().ok());
    EXPECT_EQ(run.result().error().kind, DatabaseError::Kind::unavailable);
}

TEST(BackupProgressTest, ProgressSpeedAndPercentOfEdgeValues)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    struct ProgressCase {
        qint64 done;
        qint64 total;
        qint64 moved;
        qint64 elapsedUs;
        qint64 speed;
        const char* percent;
    };
    // Speed is moved * 1000000 / elapsed in whole bytes: 1 byte in 3 microseconds gives 333333. It
    // is 0 when bytes or time run backwards. In the last row, half the largest number moves in one
    // second, so the product would overflow although the result fits.
    const ProgressCase cases[] = {
        {0, 0, 0, 0, 0, "0.00"},                          // no total: no progress
        {5, -1, 5, 1, 5'000'000, "0.00"},                 // a negative total too
        {1, 3, 1, 3, 333'333, "33.33"},                   // integer division
        {2, 3, -10, 1000, 0, "66.67"},                    // fewer bytes than the row had
        {10, 10, 10, -5, 0, "100.00"},                    // the clock went back
        {20, 10, largest, 1, largest, "200.00"},          // saturates instead of overflowing
        {largest, largest, largest / 2, 1'000'000, largest / 2, "100.00"},
    };
    for (const ProgressCase& progress : cases) {
        SCOPED_TRACE(testing::Message() << progress.done << "/" << progress.total);
        EXPECT_EQ(BackupProgress::speed(progress.moved, progress.elapsedUs), progress.speed);
        // The fraction is not capped at one: 20 of 10 bytes read as "200.00".
        EXPECT_EQ(BackupProgress::percentText(BackupProgress::fraction(progress.done, progress.total)),
                  QString::fromUtf8(progress.percent));
    }
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    // The true difference is one more than the largest value, so it is held there. In the line
    // below, one less than the smallest value stays at the smallest.
    EXPECT_EQ(BackupProgress::saturatingDifference(0, smallest), largest);
    EXPECT_EQ(BackupProgress::saturatingDifference(smallest, 1), smallest);

    // A row whose update time is far in the past is written, with the elapsed time saturated.
    BackupData row;
    row.updateTs = smallest;
    // The elapsed time from the smallest value to 1000000 does not fit and is held at the largest.
    // Ten bytes over such a span come to a speed of 0, while 10 of 100 bytes still give "10.00".
    const std::optional<BackupCompanion> values = BackupProgress::update(row, {1, 10, 10, 100}, 1'000'000);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->speed, 0);
    EXPECT_EQ(values->percent, QStringLiteral("10.00"));
}

} // namespace
