#include "shared_database_test_support.h"

#include "nas_sdk/database/job_direction_notice.h"
#include "nas_sdk/database/sqlite_statement.h"

#include <QTest>

#include <vector>

// The database worker remembers the direction of each job row it has looked up; a job row id
// that comes back after a deletion, for a task of the other direction, is announced as such.
namespace {

using shared_database_test::execute;
using shared_database_test::SharedDatabaseTest;

DbResult<qint64> downloadSizes(DatabaseSession& session)
{
    qint64 total = -1;
    auto selected = session.select(
        SqlCommand {R"(SELECT coalesce(sum("job"."size"), 0) FROM "job" JOIN "task" ON "task"."id" = "job"."task_id")"
                    R"( WHERE "task"."action" = 1)", {}},
        [&total](const SqliteStatement& row) -> DbResult<void> {
            total = row.columnInt64(0);
            return {};
        });
    if (!selected) {
        return std::move(selected).error();
    }
    return total;
}

TEST_F(SharedDatabaseTest, AJobIdThatComesBackForTheOtherDirectionWakesTheWatchesOfThatDirection)
{
    ASSERT_TRUE(execute("INSERT INTO user (id, uniq_nas_sn_uname_create_time, current, user_info) VALUES (1, 'k', 1, '{}')").ok());
    ASSERT_TRUE(execute("INSERT INTO task (id, src, dst, type, action, user_id, duplication) VALUES (1, '/a', '/b', 0, 0, 1, 0)").ok());
    ASSERT_TRUE(execute("INSERT INTO job (id, task_id, name, is_file, duplication, update_ts, i_status, m_status, size)"
                        " VALUES (7, 1, 'up', 1, 0, 0, 0, 0, 10)").ok());
    // Announced as an upload change: the direction of row 7 is looked up and remembered.
    ASSERT_TRUE(execute("UPDATE job SET size = 11 WHERE id = 7").ok());

    std::vector<qint64> sizes;
    const WatchSubscription watch = database().watch(downloadSizes, {JobDirectionNotice::jobTableOf(JobAction::download)},
                                                     [&sizes](const DbResult<qint64>& total) { sizes.push_back(total.ok() ? total.value() : -1); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sizes.empty(); }));
    EXPECT_EQ(sizes.back(), 0);

    // The upload task goes with its job; row 7 comes back in a download task.
    ASSERT_TRUE(execute("DELETE FROM task WHERE id = 1").ok());
    ASSERT_TRUE(execute("INSERT INTO task (id, src, dst, type, action, user_id, duplication) VALUES (2, '/c', '/d', 0, 1, 1, 0)").ok());
    ASSERT_TRUE(execute("INSERT INTO job (id, task_id, name, is_file, duplication, update_ts, i_status, m_status, size)"
                        " VALUES (7, 2, 'down', 1, 0, 0, 0, 0, 20)").ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sizes.back() == 20; }));

    // A change of that row alone reaches the download watch too.
    ASSERT_TRUE(execute("UPDATE job SET size = 21 WHERE id = 7").ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sizes.back() == 21; }));
}

} // namespace
