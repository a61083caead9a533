/*
 * Tests how a change to job rows is narrowed to the directions it touched, and which watches such
 * a notice wakes. The connection's change tracker collects the committed tables and the ids of
 * changed job rows; from these, announced looks up each direction and puts a directed name in
 * place of plain job, or keeps plain job when a row cannot be resolved. Taking from the tracker
 * empties it, so setup changes must be taken out before the changes under test. A memo passed to
 * announced carries known directions from one call to the next.
 */
#include "database_test_support.h"

#include "nas_sdk/database/database_file.h"
#include "nas_sdk/database/job_direction_notice.h"
#include "nas_sdk/database/sqlite_transaction.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using database_test::DatabaseTest;
using database_test::describe;
using database_test::exec;

// One upload task (action 0) with jobs 1 and 2, one download task (action 1) with job 3.
constexpr const char* twoDirections = R"(
    INSERT INTO user (id, uniq_nas_sn_uname_create_time, current, user_info) VALUES (1, 'k', 1, '{}');
    INSERT INTO task (id, src, dst, type, action, user_id, duplication)
        VALUES (1, '/a', '/b', 0, 0, 1, 0), (2, '/c', '/d', 0, 1, 1, 0);
    INSERT INTO job (id, task_id, name, is_file, duplication, update_ts, i_status, m_status, size)
        VALUES (1, 1, 'up1', 1, 0, 0, 0, 0, 10), (2, 1, 'up2', 1, 0, 0, 0, 0, 10), (3, 2, 'down', 1, 0, 0, 0, 0, 10);
)";

// The plain name stands for job changes of unknown direction, the other two for changes of one
// direction.
const QString job = QStringLiteral("job");
const QString upload = JobDirectionNotice::jobTableOf(JobAction::upload);
const QString download = JobDirectionNotice::jobTableOf(JobAction::download);

struct WakeCase {
    const char* name;
    QString watched;
    QString changed;
    bool wakes;
};

void PrintTo(const WakeCase& c, std::ostream* out)
{
    *out << c.name;
}

class JobDirectionWakeTable : public ::testing::TestWithParam<WakeCase> { };

TEST_P(JobDirectionWakeTable, WakesOnlyWhereTheDirectionsMeet)
{
    EXPECT_EQ(JobDirectionNotice::wakes(GetParam().watched, GetParam().changed), GetParam().wakes);
}

// Plain job meets both directions, whether it is the watched or the changed side; two directed
// names meet when they are equal. Names are compared whole, so job_reference does not pass for job
// although it begins the same.
INSTANTIATE_TEST_SUITE_P(Tables, JobDirectionWakeTable,
    ::testing::Values(WakeCase {"sameTable", job, job, true},
        WakeCase {"allJobsSeeADirection", job, download, true},
        WakeCase {"aDirectionSeesUndirected", upload, job, true},
        WakeCase {"aDirectionSeesItself", upload, upload, true},
        WakeCase {"otherDirection", upload, download, false},
        WakeCase {"otherTable", upload, QStringLiteral("task"), false},
        WakeCase {"jobReferenceIsAnotherTable", job, QStringLiteral("job_reference"), false}),
    [](const ::testing::TestParamInfo<WakeCase>& param) { return std::string(param.param.name); });

struct NoticeCase {
    const char* name;
    std::vector<std::string> statements; // one transaction
    QSet<QString> announced;
};

void PrintTo(const NoticeCase& c, std::ostream* out)
{
    *out << c.name;
}

class JobDirectionNoticeTable : public DatabaseTest, public ::testing::WithParamInterface<NoticeCase> { };

TEST_P(JobDirectionNoticeTable, AnnouncesTheDirectionsOfTheChangedJobs)
{
    auto opened = DatabaseFile::open(databasePath());
    ASSERT_TRUE(opened.ok()) << describe(opened.error());
    SqliteConnection& connection = opened.value();
    // Recording must be on before the rows change, since the tracker is asked for their ids
    // afterwards.
    connection.changeTracker().recordRowsOf(job, JobDirectionNotice::rowLimit);
    exec(connection, twoDirections);
    // Drop what the setup rows recorded; otherwise user and task would turn up in the announced
    // set of every case.
    connection.changeTracker().takeCommittedTables();
    connection.changeTracker().takeCommittedRows();
    {
        auto transaction = SqliteTransaction::begin(connection);
        ASSERT_TRUE(transaction.ok());
        for (const std::string& statement : GetParam().statements) {
            exec(connection, statement);
        }
        ASSERT_TRUE(transaction->commit().ok());
    }
    const QSet<QString> tables = connection.changeTracker().takeCommittedTables();
    const std::optional<std::vector<qint64>> rows = connection.changeTracker().takeCommittedRows();
    // No value means that more rows changed than the limit allows, so the tables stand as they
    // are, with plain job. The lookup runs after the commit and therefore sees the rows as the
    // transaction left them.
    const QSet<QString> announced = rows ? JobDirectionNotice::announced(connection, tables, *rows) : tables;
    EXPECT_EQ(announced, GetParam().announced);
}

// In "both", rows 1 and 2 lead to task 1 with action 0 and row 3 to task 2 with action 1, so both
// directions are announced. In "aDeletion", row 2 is gone by the time of the lookup, so plain job
// remains. In "aCascade", deleting task 2 also removes job 3, which the tracker reports although
// no statement names the job table.
INSTANTIATE_TEST_SUITE_P(Transactions, JobDirectionNoticeTable,
    ::testing::Values(NoticeCase {"oneUpload", {"UPDATE job SET done = 1 WHERE id = 1"}, {upload}},
        NoticeCase {"twoUploads", {"UPDATE job SET done = 1 WHERE task_id = 1"}, {upload}},
        NoticeCase {"oneDownload", {"UPDATE job SET done = 1 WHERE id = 3"}, {download}},
        NoticeCase {"oneRowTwice", {"UPDATE job SET done = 1 WHERE id = 3", "UPDATE job SET done = 2 WHERE id = 3"}, {download}},
        NoticeCase {"both", {"UPDATE job SET done = 1"}, {upload, download}},
        NoticeCase {"anInsert",
            {"INSERT INTO job (id, task_id, name, is_file, duplication, update_ts, i_status, m_status, size)"
             " VALUES (4, 2, 'new', 1, 0, 0, 0, 0, 1)"},
            {download}},
        NoticeCase {"withTheTask",
            {"UPDATE job SET done = 1 WHERE id = 3", "UPDATE task SET dst = '/e' WHERE id = 2"},
            {download, QStringLiteral("task")}},
        NoticeCase {"aDeletion", {"DELETE FROM job WHERE id = 2"}, {job}},
        NoticeCase {"aCascade", {"DELETE FROM task WHERE id = 2"}, {job, QStringLiteral("task")}},
        NoticeCase {"noJob", {"UPDATE task SET dst = '/e' WHERE id = 2"}, {QStringLiteral("task")}}),
    [](const ::testing::TestParamInfo<NoticeCase>& param) { return std::string(param.param.name); });

TEST_F(DatabaseTest, MoreJobRowsThanTheLimitAreAnnouncedUndirected)
{
    auto opened = DatabaseFile::open(databasePath());
    ASSERT_TRUE(opened.ok()) << describe(opened.error());
    SqliteConnection& connection = opened.value();
    connection.changeTracker().recordRowsOf(job, 2);
    exec(connection, twoDirections);
    // The setup inserts three jobs in one statement, one more than the limit of 2, so the ids are
    // given up as a whole rather than cut short.
    EXPECT_EQ(connection.changeTracker().takeCommittedRows(), std::nullopt);

    exec(connection, "UPDATE job SET done = 2 WHERE task_id = 1");
    // Two rows are exactly at the limit and still listed. This also shows that the earlier
    // overflow ended when it was taken.
    EXPECT_EQ(connection.changeTracker().takeCommittedRows(), (std::vector<qint64> {1, 2}));
    exec(connection, "UPDATE job SET done = 3");
    EXPECT_EQ(connection.changeTracker().takeCommittedRows(), std::nullopt);
    // A rolled back change leaves nothing behind.
    {
        auto transaction = SqliteTransaction::begin(connection);
        ASSERT_TRUE(transaction.ok());
        exec(connection, "DELETE FROM job WHERE id = 1");
    }
    // An empty list says that no job row changed, unlike nullopt, which says that too many did.
    EXPECT_EQ(connection.changeTracker().takeCommittedRows(), std::vector<qint64> {});
}

TEST_F(DatabaseTest, ARememberedRowIsNotReadAgainAndAnUnknownOneIsReadOnce)
{
    auto opened = DatabaseFile::open(databasePath());
    ASSERT_TRUE(opened.ok()) << describe(opened.error());
    SqliteConnection& connection = opened.value();
    exec(connection, twoDirections);
    JobDirectionNotice::DirectionMemo memo;

    // The ids are handed in directly, so this test needs no recording on the tracker.
    EXPECT_EQ(JobDirectionNotice::announced(connection, {job}, {1, 3}, memo), (QSet<QString> {upload, download}));
    EXPECT_EQ(memo.find(1), JobAction::upload);
    EXPECT_EQ(memo.find(3), JobAction::download);
    EXPECT_EQ(memo.find(2), std::nullopt);

    // Row 3 is gone from the file, yet the memo still answers it; row 2 is read.
    exec(connection, "DELETE FROM job WHERE id = 3");
    // Were row 3 read again, it would not be found and the result would be plain job; download can
    // come from the memo alone.
    EXPECT_EQ(JobDirectionNotice::announced(connection, {job}, {2, 3}, memo), (QSet<QString> {upload, download}));
    EXPECT_EQ(memo.find(2), JobAction::upload);
    // A row neither remembered nor found leaves the notice undirected and the memo as it was.
    EXPECT_EQ(JobDirectionNotice::announced(connection, {job, QStringLiteral("task")}, {1, 9}, memo),
              (QSet<QString> {job, QStringLiteral("task")}));
    // One unknown row makes the whole notice undirected, even though row 1 is remembered. Row 9 is
    // not stored as missing, so a later insert with that id can still be looked up.
    EXPECT_EQ(memo.find(9), std::nullopt);
    // The three entries are rows 1 and 3 from the first call and row 2 from the second.
    EXPECT_EQ(memo.size(), 3U);
    // A deleted row's id can come back under a task of the other direction, so remembered answers
    // must be possible to discard.
    memo.forget();
    EXPECT_EQ(memo.find(1), std::nullopt);
}

} // namespace
