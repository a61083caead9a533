/*
 * Checks how rows travel between C++ values and SQLite: a companion holds the fields to write,
 * RowWriter fills in defaults and inserts it, and a record's map() reads the row back from a
 * prepared statement. The fixture opens a database for the test and hands RowWriter a clock that
 * stands still, so that timestamps can be compared exactly. A job needs an existing task and a
 * task needs a user, so tests that store jobs first call insertUserAndTask(). Statuses are the
 * exception to an exact round trip: the stored code is kept in full, but several codes read back
 * as waiting. The tests without a fixture cover conversions, text forms, equality and hashes,
 * which need no database.
 */
#include "database_test_support.h"

#include "nas_sdk/database/column_codec.h"
#include "nas_sdk/database/database_file.h"
#include "nas_sdk/database/row_records.h"
#include "nas_sdk/database/row_writer.h"
#include "tests/support/manual_clock.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using database_test::DatabaseTest;
using database_test::describe;
using database_test::exec;
using database_test::integerOf;

class RowRecordsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        auto opened = DatabaseFile::open(databasePath());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test reaches db()
        // while the optional is still empty.
        ASSERT_TRUE(opened.ok()) << describe(opened.error());
        connection.emplace(std::move(opened).value());
    }

    // Dereferences without a check, so it may be called only after SetUp has filled the
    // connection.
    SqliteConnection& db() { return *connection; }

    // Returns the new row's id. A refused insert is recorded as a failure, but the test goes on
    // with -1. ASSERT_TRUE is no option here, since it returns void and this method returns a
    // value.
    template <class Companion>
    qint64 insert(const Companion& row)
    {
        auto inserted = RowWriter::insert(db(), row, clock);
        EXPECT_TRUE(inserted.ok()) << describe(inserted.error());
        return inserted.ok() ? inserted.value() : -1;
    }

    // The only row of `sql`, as a record.
    template <class Record>
    DbResult<Record> readOne(const std::string& sql, std::string_view prefix = {})
    {
        auto statement = db().prepare(sql);
        // SQL that cannot be prepared comes back as the caller's error, in the same form as a row
        // that cannot be mapped.
        if (!statement) {
            return std::move(statement).error();
        }
        auto stepped = statement->step();
        // Steps once, so the SQL has to select a single row. The check does not stop the method:
        // without a row, map() still runs and the failure names the SQL.
        EXPECT_TRUE(stepped.ok() && stepped.value()) << sql;
        return Record::map(statement.value(), prefix);
    }

    // The order follows the foreign keys: the user's id goes into the task, and the task's id is
    // returned for jobs to refer to.
    qint64 insertUserAndTask()
    {
        SdkUserInfo info;
        info.username = QStringLiteral("alice");
        const qint64 userId = insert(UserCompanion::insert(QStringLiteral("SN*/*alice*/*2024"), true, info));
        return insert(TaskCompanion::insert(QStringLiteral("/local"), QStringLiteral("/nas"), JobType::normal,
                                            JobAction::upload, userId));
    }

    // The 900 milliseconds are there on purpose: they show which columns keep fractions of a
    // second and which cut them off.
    ManualClock clock {QDateTime(QDate(2024, 3, 1), QTime(10, 15, 42, 900))};
    // Empty until SetUp, because a connection comes only out of a successful open.
    std::optional<SqliteConnection> connection;
};

// Reading is narrower than writing. Of the codes tried, 5, 8, 10 and 15 have a status of their
// own; the gaps between them, 16 and -1 become waiting instead of an error.
TEST(TaskletStatusTest, CodesReadBackAsTheFourStoredStatesOrWaiting)
{
    const std::vector<std::pair<qint64, TaskletStatus>> cases {
        {0, TaskletStatus::waiting},   {1, TaskletStatus::waiting},  {2, TaskletStatus::waiting},
        {3, TaskletStatus::waiting},   {4, TaskletStatus::waiting},  {5, TaskletStatus::running},
        {6, TaskletStatus::waiting},   {7, TaskletStatus::waiting},  {8, TaskletStatus::pause},
        {9, TaskletStatus::waiting},   {10, TaskletStatus::cancel},  {11, TaskletStatus::waiting},
        {14, TaskletStatus::waiting},  {15, TaskletStatus::complete}, {16, TaskletStatus::waiting},
        {-1, TaskletStatus::waiting},
    };
    for (const auto& [code, status] : cases) {
        EXPECT_EQ(taskletStatusFrom(code), status) << code;
    }
    // The write side keeps the exact code, so 3 goes into the file although the table above reads
    // 3 as waiting.
    EXPECT_EQ(JobStatusConverter::toSql(TaskletStatus::sendFailed), 3);
    EXPECT_EQ(JobStatusConverter::toSql(TaskletStatus::prepared), 1);
    EXPECT_EQ(toString(TaskletStatus::complete), QStringLiteral("15"));
    EXPECT_TRUE(isActive(TaskletStatus::running));
    EXPECT_FALSE(isActive(TaskletStatus::pause));
}

TEST(JobEnumerationsTest, TextFormsAndPositions)
{
    EXPECT_EQ(toString(JobAction::download), QStringLiteral("JobAction.download"));
    EXPECT_EQ(toString(JobType::normal), QStringLiteral("JobType.normal"));
    EXPECT_EQ(toString(DuplicateOperation::none), QStringLiteral("DuplicateOperation.none"));
    // These enumerations are stored by position. A position outside the list, whether too large or
    // negative, gives nullopt, so the caller has to deal with it; there is no fallback value as
    // there is for statuses.
    EXPECT_EQ(enumFromPosition<DuplicateOperation>(1), DuplicateOperation::skip);
    EXPECT_EQ(enumFromPosition<DuplicateOperation>(3), std::nullopt);
    EXPECT_EQ(enumFromPosition<JobAction>(-1), std::nullopt);
}

// The database computes r_status from the two stored codes, and the record then reads that number
// like any other status. Running (5) with pause (8) gives 8, so the user's pause wins; complete
// (15) with cancel (10) gives 15, so a finished job stays complete.
TEST_F(RowRecordsTest, EffectiveStatusIsTheLargerCodeReadThroughTheStatusRule)
{
    const qint64 taskId = insertUserAndTask();
    struct Case {
        TaskletStatus engine;
        TaskletStatus user;
        // Kept apart from readEffective because the two can differ: sent with waiting stores 2,
        // but 2 reads back as waiting.
        qint64 storedEffective;
        TaskletStatus readEffective;
    };
    const std::vector<Case> cases {
        {TaskletStatus::running, TaskletStatus::pause, 8, TaskletStatus::pause},
        {TaskletStatus::complete, TaskletStatus::cancel, 15, TaskletStatus::complete},
        {TaskletStatus::waiting, TaskletStatus::cancel, 10, TaskletStatus::cancel},
        {TaskletStatus::sent, TaskletStatus::waiting, 2, TaskletStatus::waiting},
    };
    for (const Case& statusCase : cases) {
        JobCompanion job = JobCompanion::insert(QStringLiteral("f"), true, 1);
        job.taskId = taskId;
        job.iStatus = statusCase.engine;
        job.mStatus = statusCase.user;
        const std::string id = std::to_string(insert(job));
        // The id tells the cases apart in a failure, since the jobs all have the same name.
        SCOPED_TRACE(id);
        EXPECT_EQ(integerOf(db(), "SELECT r_status FROM job WHERE id = " + id), statusCase.storedEffective);
        auto read = readOne<JobData>("SELECT * FROM job WHERE id = " + id);
        ASSERT_TRUE(read.ok()) << describe(read.error());
        EXPECT_EQ(read->rStatus, statusCase.readEffective);
        // The expected value goes through the same rule as the read. Comparing with the engine
        // status directly would fail for sent, which comes back as waiting.
        EXPECT_EQ(read->iStatus, taskletStatusFrom(taskletStatusCode(statusCase.engine)));
    }
}

TEST_F(RowRecordsTest, AnInsertGetsTheClientAndColumnDefaults)
{
    // Refused by the foreign key: the default task_id 0 names no task.
    auto orphan = RowWriter::insert(db(), JobCompanion::insert(QStringLiteral("f"), true, 10), clock);
    ASSERT_FALSE(orphan.ok());
    // SQLite's extended code for a foreign key violation: the constraint code 19 plus 3 * 256.
    EXPECT_EQ(orphan.error().code, 787);

    const qint64 taskId = insertUserAndTask();
    // The companion was built without uname and duplication, so both values read here are
    // defaults.
    auto task = readOne<TaskData>("SELECT * FROM task");
    ASSERT_TRUE(task.ok()) << describe(task.error());
    EXPECT_EQ(task->uname, QString());
    EXPECT_EQ(task->duplication, DuplicateOperation::override);

    JobCompanion job = JobCompanion::insert(QStringLiteral("f"), true, 10);
    // Replaces the default 0 that was refused above; the same job is now accepted.
    job.taskId = taskId;
    insert(job);
    auto read = readOne<JobData>("SELECT * FROM job");
    ASSERT_TRUE(read.ok()) << describe(read.error());
    EXPECT_EQ(read->duplication, DuplicateOperation::override);
    EXPECT_EQ(read->iStatus, TaskletStatus::waiting);
    EXPECT_EQ(read->mStatus, TaskletStatus::waiting);
    EXPECT_EQ(read->done, 0);
    EXPECT_EQ(read->speed, 0);
    EXPECT_EQ(read->errMsg, QString());
    // 10:15:42.900 is kept as whole seconds and read back as local time.
    EXPECT_EQ(read->updateTs.toMSecsSinceEpoch(), clock.now().toMSecsSinceEpoch() - 900);
    EXPECT_EQ(read->updateTs.timeSpec(), Qt::LocalTime);

    insert(BackupCompanion::insert(1, QStringLiteral("asset"), false, QStringLiteral("/dcim"), 100));
    auto backup = readOne<BackupData>("SELECT * FROM backup");
    ASSERT_TRUE(backup.ok()) << describe(backup.error());
    EXPECT_EQ(backup->progress, 0.0);
    EXPECT_EQ(backup->percent, QStringLiteral("0.00"));
    EXPECT_EQ(backup->status, TaskletStatus::waiting);
    // A backup keeps microseconds as a plain integer, so the 900 milliseconds survive here, while
    // a job's time loses them.
    EXPECT_EQ(backup->updateTs, clock.nowMs() * 1000);
}

TEST_F(RowRecordsTest, WrittenValuesReadBackUnchanged)
{
    const qint64 taskId = insertUserAndTask();
    auto user = readOne<UserData>("SELECT * FROM user");
    ASSERT_TRUE(user.ok()) << describe(user.error());
    EXPECT_EQ(user->userInfo.username, QStringLiteral("alice"));
    EXPECT_TRUE(user->current);
    EXPECT_EQ(user->config, 0);

    BackupCompanion backup = BackupCompanion::insert(user->id, QStringLiteral("a"), true, QStringLiteral("/d"), 9);
    // A value set by the caller has to win over the clock's default. The last three digits would
    // be lost if the time passed through milliseconds.
    backup.updateTs = 1'700'000'000'123'456;
    backup.status = TaskletStatus::sendFailed;
    // 0.25 is exact in binary, so the comparison of whole records needs no tolerance for it.
    backup.progress = 0.25;
    insert(backup);
    EXPECT_EQ(integerOf(db(), "SELECT update_ts FROM backup"), 1'700'000'000'123'456);
    // Read with raw SQL because the record would show waiting for code 3 and hide what was stored.
    EXPECT_EQ(integerOf(db(), "SELECT status FROM backup"), 3);

    // Both kinds of quotes would break a statement that pasted the value into its text.
    JobCompanion job = JobCompanion::insert(QStringLiteral("name ' with \" quotes"), false, 0);
    job.taskId = taskId;
    // Stored as 1, but the record read below already holds waiting. That is why the later
    // comparison is between two records that were read, not with this companion.
    job.iStatus = TaskletStatus::prepared;
    const qint64 jobId = insert(job);
    EXPECT_EQ(integerOf(db(), "SELECT i_status FROM job"), 1);
    auto read = readOne<JobData>("SELECT * FROM job");
    ASSERT_TRUE(read.ok()) << describe(read.error());
    EXPECT_EQ(read->id, jobId);
    EXPECT_EQ(read->name, QStringLiteral("name ' with \" quotes"));
    EXPECT_FALSE(read->isFile);
    // A whole record written back gives the same record.
    exec(db(), "DELETE FROM job WHERE true");
    const std::vector<ColumnValue> columns = read->toColumns();
    EXPECT_EQ(columns.size(), 12U); // r_status is never written
    // SQLite refuses a value for a generated column, so the list from toColumns() can be inserted
    // only because it leaves out r_status.
    ASSERT_TRUE(RowWriter::insertColumns(db(), Schema::job.name, columns).ok());
    EXPECT_EQ(readOne<JobData>("SELECT * FROM job").value(), read.value());
}

TEST_F(RowRecordsTest, AnInsertWithoutARequiredFieldIsRefusedBeforeSql)
{
    // Built empty instead of through JobCompanion::insert, whose parameters would demand the
    // missing field.
    JobCompanion job;
    job.name = QStringLiteral("f");
    job.size = 1;
    auto refused = RowWriter::insert(db(), job, clock);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, DatabaseError::Kind::invalidData);
    // The message names the field, so the caller can tell which one was left out.
    EXPECT_TRUE(refused.error().message.contains(QStringLiteral("isFile"))) << describe(refused.error());
    EXPECT_EQ(integerOf(db(), "SELECT count(*) FROM job"), 0);
    // The flag says whether the companion is meant for an insert. In an update an absent field
    // means that the column stays as it is.
    EXPECT_TRUE(validateIntegrity(job, false).ok()); // updates are never refused

    // Converted columns are left to SQLite's NOT NULL.
    TaskCompanion task = TaskCompanion::insert(QStringLiteral("/a"), QStringLiteral("/b"), JobType::normal,
                                               JobAction::upload, 1);
    // Clears a field that the factory had set. The check before the SQL lets it pass, and the
    // insert then fails in the database.
    task.action.reset();
    EXPECT_TRUE(validateIntegrity(task, true).ok());
    auto notNull = RowWriter::insert(db(), task, clock);
    ASSERT_FALSE(notNull.ok());
    // The constraint code 19 plus 5 * 256, SQLite's code for NOT NULL. User 1 does not exist
    // either, but SQLite checks foreign keys at the end of the statement, so NOT NULL is reported
    // first.
    EXPECT_EQ(notNull.error().code, 1299);
}

struct UnreadableCase {
    const char* name;
    const char* sql;
};

// A row that does not fit gives an error, not a record with default values in the gaps. The cases
// cover JSON of the wrong shape, text that is no JSON, a column left out of the result, a NULL and
// a value of the wrong type.
TEST_F(RowRecordsTest, RowsThatMakeNoRecordAreErrors)
{
    // The third row holds a proper JSON object, so the missingColumn case fails for its missing
    // column and not for its user_info.
    exec(db(), R"(INSERT INTO user (uniq_nas_sn_uname_create_time, current, user_info) VALUES ('list', 0, '[1, 2]'),
                  ('text', 0, 'not json'), ('good', 0, '{"username": "bob"}'))");
    const std::vector<UnreadableCase> cases {
        {"jsonArray", "SELECT * FROM user WHERE uniq_nas_sn_uname_create_time = 'list'"},
        {"notJson", "SELECT * FROM user WHERE uniq_nas_sn_uname_create_time = 'text'"},
        {"missingColumn", "SELECT id, current, config, user_info FROM user WHERE uniq_nas_sn_uname_create_time = 'good'"},
        {"nullColumn", "SELECT id, NULL AS uniq_nas_sn_uname_create_time, current, config, user_info FROM user"},
        {"textForInteger", "SELECT 'x' AS id, uniq_nas_sn_uname_create_time, current, config, user_info FROM user"},
    };
    for (const UnreadableCase& unreadable : cases) {
        SCOPED_TRACE(unreadable.name);
        auto read = readOne<UserData>(unreadable.sql);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().kind, DatabaseError::Kind::unreadableRow);
    }
    // Position 2 is outside the values of type. An unknown status would read as waiting, but an
    // unknown position makes the read fail, and the message names the column.
    auto badPosition = readOne<TaskData>("SELECT 1 AS id, '' AS src, '' AS dst, '' AS uname, 2 AS type, 0 AS action, "
                                         "1 AS user_id, 0 AS duplication");
    ASSERT_FALSE(badPosition.ok());
    EXPECT_TRUE(badPosition.error().message.contains(QStringLiteral("type"))) << describe(badPosition.error());
}

TEST_F(RowRecordsTest, PrefixedColumnsOfAJoinMakeARecord)
{
    // The unprefixed parent, 7, is a decoy: a lookup that ignored the prefix could return it
    // instead of 4.
    auto read = readOne<JobReferenceData>(R"(SELECT 4 AS "r.parent", 9 AS "r.child", 2 AS "r.level", 7 AS parent)", "r");
    ASSERT_TRUE(read.ok()) << describe(read.error());
    EXPECT_EQ(read.value(), (JobReferenceData {4, 9, 2}));
    EXPECT_EQ(read->toString(), QStringLiteral("JobReferenceData(parent: 4, child: 9, level: 2)"));
}

TEST(RowTextTest, TextFormsEqualityAndHash)
{
    JobReferenceCompanion reference = JobReferenceCompanion::insert(4, 9, 2);
    EXPECT_EQ(reference.toString(), QStringLiteral("JobReferenceCompanion(parent: 4, child: 9, level: 2, rowid: absent)"));
    // An absent field is printed as absent but gives no column, so the database fills it in: three
    // columns now, and a fourth once rowid is set.
    EXPECT_EQ(reference.toColumns().size(), 3U);
    reference.rowid = 12;
    EXPECT_EQ(reference.toColumns().back(), (ColumnValue {"rowid", SqlValue(12)}));

    TaskData task;
    task.action = JobAction::download;
    task.duplication = DuplicateOperation::skip;
    EXPECT_EQ(task.toString(), QStringLiteral("TaskData(id: 0, src: , dst: , uname: , type: JobType.normal, "
                                              "action: JobAction.download, userId: 0, duplication: DuplicateOperation.skip)"));
    JobData job;
    job.rStatus = TaskletStatus::complete;
    // A status prints as its number, unlike the other enumerations, which print their names.
    EXPECT_TRUE(job.toString().contains(QStringLiteral("rStatus: 15")));

    BackupData first;
    BackupData second = first;
    EXPECT_EQ(first, second);
    // Equal records must have equal hashes, or a QSet or QHash would keep both.
    EXPECT_EQ(qHash(first), qHash(second));
    second.done = 1;
    EXPECT_NE(first, second);
    // The comparison follows the rules for doubles, where NaN differs from itself, so a record
    // holding NaN is not even equal to itself.
    first.progress = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(first, first);

    JobCompanion absent;
    JobCompanion present;
    // Zero is a value to write, while absent leaves the column to its default. Equality and hash
    // have to keep the two apart, although done ends up as 0 in a new row either way.
    present.done = 0;
    EXPECT_NE(absent, present);
    EXPECT_NE(qHash(absent), qHash(present));
}

} // namespace
