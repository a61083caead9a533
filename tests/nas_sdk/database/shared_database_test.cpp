/*
 * Exercises the shared database from the test's own (UI) worker and from background workers:
 * competing transactions, watches, forwarded errors, late connection, batches, checkpoints and
 * rollback. Work reaches a background worker through invoke(), which does not wait, or
 * runOnWorker(), which returns the result. A transaction's outcome comes back as a DbResult, and
 * await() keeps the calling thread's events moving until it arrives. The first use of database()
 * on the UI worker starts the database worker and registers its port, so several tests depend on
 * which worker uses the database first.
 */
#include "shared_database_test_support.h"

#include "nas_sdk/database/sqlite_statement.h"
#include "nas_sdk/worker/port_registry.h"

#include <QFileInfo>
#include <QStringList>
#include <QTest>

#include <array>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using shared_database_test::await;
using shared_database_test::drainEvents;
using shared_database_test::execute;
using shared_database_test::integerOf;
using shared_database_test::runOnWorker;
using shared_database_test::SharedDatabaseTest;

constexpr int writerCount = 3;
// Keep this a multiple of 5. Rounds 0, 5, 10 and 15 give up, which matches 20 / 5 = 4; with 21
// rounds, round 20 would give up too, making 5 against 21 / 5 = 4.
constexpr int transactionsPerWriter = 20;

// The keys of the user table, in key order.
DbResult<QStringList> selectUserKeys(DatabaseSession& session)
{
    QStringList keys;
    // ORDER BY 1 sorts by the first result column. The callback gets one row at a time and reports
    // success with an empty result.
    auto selected = session.select(SqlCommand {R"(SELECT "uniq_nas_sn_uname_create_time" FROM "user" ORDER BY 1)", {}},
                                   [&keys](const SqliteStatement& row) -> DbResult<void> {
                                       keys.append(row.columnText(0));
                                       return {};
                                   });
    // The failed select has a different result type, so its error is moved out and wrapped in this
    // function's own.
    if (!selected) {
        return std::move(selected).error();
    }
    return keys;
}

// What one transaction of a writer saw.
struct WriteSeen {
    qint64 rowId = 0;
    // Expected to be the round number plus one.
    qint64 ownRows = 0; // rows of this writer, counted inside the transaction after its insert
};

// One transaction of writer `writer`: inserts its row, counts its own rows, and increments the
// shared counter by reading and writing it back (a lost update would show in the final count).
DbResult<WriteSeen> writeOne(DatabaseSession& session, const QString& key, const QString& prefix)
{
    WriteSeen seen;
    auto inserted = session.insert(SqlCommand {
        R"(INSERT INTO "user" ("uniq_nas_sn_uname_create_time", "current", "user_info") VALUES (?, 0, '{}'))", {key}});
    if (!inserted) {
        return std::move(inserted).error();
    }
    seen.rowId = inserted.value();
    // The pattern is anchored at the start: "w1-%" matches "w1-07" but neither "w2-07" nor
    // "rolled-back-w1-05".
    auto own = session.select(SqlCommand {R"(SELECT count(*) FROM "user" WHERE "uniq_nas_sn_uname_create_time" LIKE ?)",
                                          {prefix + QLatin1Char('%')}},
                              [&seen](const SqliteStatement& row) -> DbResult<void> {
                                  seen.ownRows = row.columnInt64(0);
                                  return {};
                              });
    if (!own) {
        return std::move(own).error();
    }
    qint64 counter = -1;
    auto read = session.select(SqlCommand {"SELECT priority FROM server WHERE address = 'counter'", {}},
                               [&counter](const SqliteStatement& row) -> DbResult<void> {
                                   counter = row.columnInt64(0);
                                   return {};
                               });
    if (!read) {
        return std::move(read).error();
    }
    // The read and this write are separate statements, so the total is right only if no other
    // writer gets in between: two writers that both read 7 would both write 8.
    auto written = session.update(SqlCommand {"UPDATE server SET priority = ? WHERE address = 'counter'", {counter + 1}});
    if (!written) {
        return std::move(written).error();
    }
    return seen;
}

TEST_F(SharedDatabaseTest, TransactionsOfThreeWorkersAreSerialisedEachSeesItsOwnAndWatchersSeeCommitsOnly)
{
    // Creates the counter row that writeOne() increments. As the first use on the UI worker it
    // also starts the database worker, before any writer looks for it.
    ASSERT_TRUE(execute("INSERT INTO server (user_id, address, priority) VALUES (0, 'counter', 0)").ok());
    // Declared before the subscription, so it is destroyed after it; the callback holds a
    // reference to it.
    std::vector<QStringList> watched;
    const WatchSubscription watch = database().watch(&selectUserKeys, {QStringLiteral("user")},
                                                     [&watched](const DbResult<QStringList>& keys) {
                                                         ASSERT_TRUE(keys.ok());
                                                         watched.push_back(keys.value());
                                                     });

    // A writer touches only the slot of its own index, so the slots need no lock. The test reads
    // them after the writers have ended.
    std::array<std::vector<WriteSeen>, writerCount> seen;
    std::array<int, writerCount> rolledBackAsAsked {};
    std::atomic<int> finished = 0;
    // Declared after the locals that the threads use by reference, so that on an early return the
    // threads are destroyed first.
    std::vector<std::unique_ptr<WorkerThread>> writers;
    // Starts the threads before handing out work, so that the writers overlap.
    for (int writer = 0; writer < writerCount; ++writer) {
        writers.push_back(std::make_unique<WorkerThread>(QStringLiteral("writer-%1").arg(writer)));
        ASSERT_TRUE(writers.back()->start());
    }
    for (int writer = 0; writer < writerCount; ++writer) {
        // The index is captured by value because the loop changes it while the threads run.
        writers[writer]->invoke([writer, &seen, &rolledBackAsAsked, &finished] {
            const QString prefix = QStringLiteral("w%1-").arg(writer);
            for (int round = 0; round < transactionsPerWriter; ++round) {
                // Writer 1 in round 7 gets the key "w1-07".
                const QString key = prefix + QString::number(round).rightJustified(2, QLatin1Char('0'));
                // Waits for the answer before going on, so a writer has one transaction open at a
                // time and the competition is between writers.
                auto written = await(database().transaction(
                    [key, prefix](DatabaseSession& session) { return writeOne(session, key, prefix); }));
                // A failure is not reported here; it leaves the vector short, which the size check
                // after the run catches.
                if (written.ok()) {
                    seen[writer].push_back(written.value());
                }
                // Every fifth round also writes a row and then gives up: it must never be seen.
                if (round % 5 == 0) {
                    // The insert succeeds and the returned error alone causes the rollback, so a
                    // row really exists inside the transaction and could leak.
                    auto abandoned = await(database().transaction([key](DatabaseSession& session) -> DbResult<void> {
                        auto inserted = session.insert(SqlCommand {
                            R"(INSERT INTO "user" ("uniq_nas_sn_uname_create_time", "current", "user_info") VALUES (?, 0, '{}'))",
                            {QStringLiteral("rolled-back-") + key}});
                        if (!inserted) {
                            return std::move(inserted).error();
                        }
                        return DatabaseError(DatabaseError::Kind::invalidData, QStringLiteral("changed my mind"));
                    }));
                    // Counts only the error returned on purpose; a failed insert would arrive with
                    // a different kind.
                    if (!abandoned.ok() && abandoned.error().kind == DatabaseError::Kind::invalidData) {
                        ++rolledBackAsAsked[writer];
                    }
                }
            }
            // Comes last, so that a writer counts as finished only after its final write to the
            // shared slots.
            ++finished;
        });
    }
    // The UI worker keeps handling its watch while the writers run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == writerCount; }, 30000));
    // Destroys the threads before their results are read.
    writers.clear();

    for (int writer = 0; writer < writerCount; ++writer) {
        // Stops the test on a mismatch, because the loop below indexes up to
        // transactionsPerWriter.
        ASSERT_EQ(seen[writer].size(), std::size_t {transactionsPerWriter}) << "writer " << writer;
        EXPECT_EQ(rolledBackAsAsked[writer], transactionsPerWriter / 5);
        for (int round = 0; round < transactionsPerWriter; ++round) {
            // Round 0 sees 1 row and round 19 sees 20: the earlier commits plus its own insert,
            // not yet committed.
            EXPECT_EQ(seen[writer][round].ownRows, round + 1) << "writer " << writer << " round " << round;
        }
    }
    // The counter starts at 0 and gains one per transaction, so it ends at 3 * 20 = 60.
    EXPECT_EQ(integerOf("SELECT priority FROM server WHERE address = 'counter'"), writerCount * transactionsPerWriter);
    // Had the 3 * 4 abandoned rows been kept, this would be 72 instead of 60.
    EXPECT_EQ(integerOf(R"(SELECT count(DISTINCT id) FROM "user")"), writerCount * transactionsPerWriter);

    // The watch's last delivery may come after the last commit, so wait until a list holds the 60
    // keys. How many lists came before is left open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.back().size() == writerCount * transactionsPerWriter; }));
    for (const QStringList& keys : watched) {
        EXPECT_TRUE(keys.filter(QStringLiteral("rolled-back")).isEmpty()) << keys.join(QLatin1Char(',')).toStdString();
    }
}

struct SqliteErrorCase {
    const char* name;
    // True sets the callback before the failure; false sets it only after the forwarded error has
    // been handled.
    bool callbackSet;
    std::string setUp;   // run first, in a transaction of its own (may be empty)
    std::string failing; // the statement that SQLite refuses
    std::vector<SqlValue> arguments;
    int expectedCode;    // the extended result code
};

// The case's name where a test prints its parameter.
void PrintTo(const SqliteErrorCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class SqliteErrorTest : public SharedDatabaseTest, public ::testing::WithParamInterface<SqliteErrorCase> {};

// The same error takes two ways: as the result to the worker that ran the statement, and as a
// forwarded copy to the callback on the UI worker.
TEST_P(SqliteErrorTest, AStatementErrorOfABackgroundWorkerReachesItAndTheUiCallback)
{
    const SqliteErrorCase& row = GetParam();
    std::vector<SqliteError> forwarded;
    // Starts the database worker on the UI worker, as the start-up sequence does.
    ASSERT_TRUE(execute("SELECT 1").ok());
    if (row.callbackSet) {
        database().onSqliteError = [&forwarded](const SqliteError& error) { forwarded.push_back(error); };
    }

    WorkerThread service(QStringLiteral("UploadService"));
    ASSERT_TRUE(service.start());
    // Capturing the row by reference works because runOnWorker() returns only once the lambda has
    // its result.
    const DbResult<void> failed = runOnWorker(service, [&row] {
        if (!row.setUp.empty()) {
            EXPECT_TRUE(execute(row.setUp).ok());
        }
        return execute(row.failing, row.arguments);
    });

    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().isSqlite());
    EXPECT_EQ(failed.error().code, row.expectedCode) << failed.error().toString().toStdString();
    if (!row.callbackSet) {
        // The forwarded error is handled, and dropped, before a callback exists.
        drainEvents();
        // A second round of events would deliver the error now if it had been stored for a later
        // callback.
        database().onSqliteError = [&forwarded](const SqliteError& error) { forwarded.push_back(error); };
        drainEvents();
        EXPECT_TRUE(forwarded.empty());
        return;
    }
    // The forwarded copy travels as an event and may arrive after the result, so it is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !forwarded.empty(); }));
    EXPECT_EQ(forwarded.front().code, row.expectedCode);
    EXPECT_EQ(forwarded.front().message, failed.error().message);
}

// In fullDisk, SQLite does not lower the page limit below the file's present size, so a limit of 1
// means no further growth. The 256 KiB address needs about 64 pages of 4096 bytes, so the insert
// fails with 13, SQLITE_FULL. The limit belongs to the connection and is not undone by the set-up
// transaction's commit. The two other cases break the CHECK on current.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteErrorTest,
    ::testing::Values(
        SqliteErrorCase {"check", true, "",
                         R"(INSERT INTO "user" ("uniq_nas_sn_uname_create_time", "current", "user_info") VALUES ('k', 2, '{}'))",
                         {}, 275},
        SqliteErrorCase {"fullDisk", true, "PRAGMA max_page_count = 1",
                         "INSERT INTO server (user_id, address, priority) VALUES (1, ?, 0)",
                         {QString(256 * 1024, QLatin1Char('x'))}, 13},
        SqliteErrorCase {"beforeTheCallbackIsSet", false, "",
                         R"(INSERT INTO "user" ("uniq_nas_sn_uname_create_time", "current", "user_info") VALUES ('k', 2, '{}'))",
                         {}, 275}),
    [](const ::testing::TestParamInfo<SqliteErrorCase>& testCase) { return std::string(testCase.param.name); });

struct EarlyStartCase {
    const char* name;
    bool deadPortRegistered; // a port left by a database worker that has ended
};

// The case's name where a test prints its parameter.
void PrintTo(const EarlyStartCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class EarlyStartTest : public SharedDatabaseTest, public ::testing::WithParamInterface<EarlyStartCase> {};

TEST_P(EarlyStartTest, ABackgroundWorkerKeepsRetryingAndConnectsOnceTheDatabaseWorkerIsRegistered)
{
    if (GetParam().deadPortRegistered) {
        ReceivePort ended;
        // Taken before the port is closed, so the registry holds an entry that can be looked up
        // but that nobody listens to.
        const SendPort stale = ended.sendPort();
        ended.close();
        PortRegistry::registerPort(DatabaseWorker::portName, stale);
    }
    WorkerThread service(QStringLiteral("TransferService"));
    ASSERT_TRUE(service.start());
    // Written on the service thread and polled here, hence atomic. 0 means no answer yet, so the
    // query yields 42 and a failure is stored as -1.
    std::atomic<qint64> answer = 0;
    // Uses invoke() because the read cannot finish until this thread starts the database worker;
    // waiting for it here would never end.
    service.invoke([&answer] {
        // The pointer is passed as an argument, not captured: a coroutine copies its parameters
        // into its frame, while captures stay in the lambda object, which is gone after this
        // statement although the coroutine is still suspended.
        [](std::atomic<qint64>* result) -> QCoro::Task<> {
            auto value = co_await database().read([](DatabaseSession& session) -> DbResult<qint64> {
                qint64 sum = 0;
                auto selected = session.select(SqlCommand {"SELECT 41 + 1", {}}, [&sum](const SqliteStatement& row) -> DbResult<void> {
                    sum = row.columnInt64(0);
                    return {};
                });
                if (!selected) {
                    return std::move(selected).error();
                }
                return sum;
            });
            result->store(value.ok() ? value.value() : -1);
        }(&answer);
    });

    // Retrying every 100 ms; the statement waits meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runOnWorker(service, [] { return database().connectAttempts(); }) >= 3; }));
    // Asked on the service worker, because database() gives each worker its own object.
    EXPECT_FALSE(runOnWorker(service, [] { return database().isConnected(); }));
    EXPECT_EQ(answer, 0);

    // The UI worker's first use starts the database worker and registers its port.
    ASSERT_TRUE(execute("SELECT 1").ok());

    ASSERT_TRUE(QTest::qWaitFor([&] { return answer != 0; }));
    EXPECT_EQ(answer, 42);
    EXPECT_TRUE(runOnWorker(service, [] { return database().isConnected(); }));
}

INSTANTIATE_TEST_SUITE_P(Cases, EarlyStartTest,
                         ::testing::Values(EarlyStartCase {"nothingRegistered", false}, EarlyStartCase {"deadPortRegistered", true}),
                         [](const ::testing::TestParamInfo<EarlyStartCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(SharedDatabaseTest, TheFirstStatementCreatesTheFolderAndTheFileAtTheCurrentVersion)
{
    const QString path = folder.filePath(QStringLiteral("support/brontal/db.sqlite"));
    // Replaces the path from SetUp(). This must happen before the first use, when the database
    // worker starts on whatever path is set.
    DatabaseWorker::setPath(path);
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));

    // The first statement of this test, and so the one that has to create the folders, the file
    // and the schema.
    EXPECT_EQ(integerOf("PRAGMA user_version"), SharedDatabase::schemaVersion);

    EXPECT_TRUE(QFileInfo(path).isFile());
}

TEST_F(SharedDatabaseTest, ABatchIsOneTransactionThatAFailingStatementRollsBack)
{
    // The primary key is (user_id, address), so both rows have the key (1, 'a') and the different
    // priority does not help.
    auto failed = await(database().batch({
        {"INSERT INTO server (user_id, address, priority) VALUES (1, 'a', 0)", {}},
        {"INSERT INTO server (user_id, address, priority) VALUES (1, 'a', 1)", {}}, // the same key
    }));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, 1555); // SQLITE_CONSTRAINT_PRIMARYKEY
    // 0 and not 1: the first insert had succeeded and was undone with the second.
    EXPECT_EQ(integerOf("SELECT count(*) FROM server"), 0);

    // Reuses the key 'a', which works only if the failed batch left neither its row nor an open
    // transaction behind.
    ASSERT_TRUE(await(database().batch({{"INSERT INTO server (user_id, address, priority) VALUES (1, ?, 0)", {QStringLiteral("a")}},
                                        {"INSERT INTO server (user_id, address, priority) VALUES (1, ?, 0)", {QStringLiteral("b")}}}))
                    .ok());
    EXPECT_EQ(integerOf("SELECT count(*) FROM server"), 2);
}

TEST_F(SharedDatabaseTest, TheWriteAheadLogIsCheckpointedAsTransactionsGoOn)
{
    ASSERT_TRUE(execute("CREATE TABLE piece (bytes BLOB)").ok());
    // About four pages a commit, some 2,400 pages in all: without checkpoints the log would
    // hold them all.
    constexpr int commits = 600;
    // Each execute() is a transaction of its own, so this makes 600 commits.
    for (int i = 0; i < commits; ++i) {
        ASSERT_TRUE(execute("INSERT INTO piece VALUES (zeroblob(12000))").ok());
    }
    EXPECT_EQ(integerOf("SELECT count(*) FROM piece"), commits);
    const QFileInfo log(folder.filePath(QStringLiteral("brontal/db.sqlite-wal")));
    // SQLite removes the log when the last connection closes; it is still there because the
    // database worker is running.
    ASSERT_TRUE(log.exists());
    // A log frame is a 4096-byte page plus a 24-byte header, so the limit is 1300 * 4120 =
    // 5,356,000 bytes, against about 9.9 million for 2,400 pages. An ordinary checkpoint does not
    // shrink the file but lets it be written again from the start, so the size shows the highest
    // point reached.
    EXPECT_LT(log.size(), qint64 {1300} * (4096 + 24));
}

TEST_F(SharedDatabaseTest, ATransactionThatThrowsIsRolledBackAndAnsweredWithAnError)
{
    // Inserts before throwing, so that there is a row to roll back; the count at the end shows
    // that it is gone.
    auto thrown = await(database().transaction([](DatabaseSession& session) -> DbResult<void> {
        (void)session.insert(SqlCommand {"INSERT INTO server (user_id, address, priority) VALUES (1, 'a', 0)", {}});
        throw std::runtime_error("lost the plot");
    }));

    ASSERT_FALSE(thrown.ok());
    // The exception does not cross to the caller: it comes back as an error of kind internal with
    // the text of what() in its message.
    EXPECT_EQ(thrown.error().kind, DatabaseError::Kind::internal);
    EXPECT_TRUE(thrown.error().message.contains(QStringLiteral("lost the plot")));
    EXPECT_EQ(integerOf("SELECT count(*) FROM server"), 0);
}

TEST_F(SharedDatabaseTest, ADatabaseObjectThatEndsAnswersItsWaitingTransactionsAsUnavailable)
{
    // A background worker that finds no database worker: its transactions wait to be sent.
    WorkerThread service(QStringLiteral("TransferService"));
    ASSERT_TRUE(service.start());

    const QStringList outcomes = runOnWorker(service, [] {
        // Declared outside the inner block, so that the tasks outlive the database object they
        // wait for.
        std::vector<QCoro::Task<DbResult<qint64>>> waiting;
        {
            // A separate object instead of database(), so that its life ends at the closing brace
            // while both reads are still waiting.
            SharedDatabase own;
            for (int index = 0; index < 2; ++index) {
                waiting.push_back(own.read([](DatabaseSession&) -> DbResult<qint64> { return 1; }));
            }
            // Confirms that the reads are still queued. Nothing in this test uses database() on
            // the UI worker, so no database worker has been started.
            EXPECT_FALSE(own.isConnected());
        }
        QStringList texts;
        for (QCoro::Task<DbResult<qint64>>& task : waiting) {
            const DbResult<qint64> result = await(std::move(task));
            // Puts the kind's number and the message into one string, so that both are compared at
            // once; "answered" would show that a read ran after all.
            texts << (result.ok() ? QStringLiteral("answered")
                                  : QString::number(static_cast<int>(result.error().kind)) + QStringLiteral(" ")
                                        + result.error().message);
        }
        return texts;
    });

    const QString unavailable = QString::number(static_cast<int>(DatabaseError::Kind::unavailable))
        + QStringLiteral(" The database did not answer: its worker's database object has ended");
    EXPECT_EQ(outcomes, QStringList({unavailable, unavailable}));
}

} // namespace
