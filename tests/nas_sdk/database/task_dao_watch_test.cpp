/*
 * Drives the watches of a TaskDao through real job changes: one job by its id, a filtered job list
 * and a count of unfinished jobs. Each test subscribes with the callback of a Recorder, waits for
 * the first result, then changes jobs through the same dao and spins the event loop until the
 * recorded values show it. Results arrive asynchronously, so an emission is waited for, while its
 * absence is judged only after settle() has let the due work run.
 */
#include "task_dao_test_support.h"

#include <vector>

namespace {

using namespace task_dao_test;

// Keeps the results of one watch in order of arrival. The callback holds this object's address, so
// a recorder must stay in place while its watch can deliver; the tests declare it before the
// subscription, which is therefore destroyed first.
template <class T> struct Recorder {
    std::vector<T> values;
    TaskDao::Callback<T> callback()
    {
        return [this](const DbResult<T>& result) { values.push_back(valueOf(result)); };
    }
    // The count is the total since subscribing, the first result included. More results than asked
    // for also satisfy it, and a timeout answers false.
    bool waitFor(std::size_t count)
    {
        return QTest::qWaitFor([&] { return values.size() >= count; });
    }
};

TEST_F(TaskDaoTest, WatchJobByIdFollowsTheRowUntilItIsGone)
{
    const qint64 id = createTask(JobAction::upload, QStringLiteral("a"), true, 10);
    Recorder<std::optional<JobData>> rows;
    const WatchSubscription watch = dao().watchJobById(id, rows.callback());
    ASSERT_TRUE(rows.waitFor(1));
    ASSERT_TRUE(rows.values.back().has_value());
    EXPECT_EQ(rows.values.back()->mStatus, TaskletStatus::waiting);

    ASSERT_EQ(valueOf(await(dao().pauseJob(id))), 1);
    // Only the latest value matters here, and it is checked for a row before it is read.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rows.values.back() && rows.values.back()->mStatus == TaskletStatus::pause; }));

    expectOk(await(dao().deleteJob({id})));
    // A deleted row arrives as a successful empty result; an error would fail the test in valueOf.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows.values.back().has_value(); }));
}

TEST_F(TaskDaoTest, WatchJobSeesWritesOfOtherCallsOnceTheyCommit)
{
    Recorder<std::vector<JobDetail>> jobs;
    const WatchSubscription watch = dao().watchJob(
        {.actions = {JobAction::download}, .isFile = true, .statuses = {TaskletStatus::waiting}}, jobs.callback());
    ASSERT_TRUE(jobs.waitFor(1));
    EXPECT_TRUE(jobs.values.back().empty());

    const qint64 id = createTask(JobAction::download, QStringLiteral("d"), true, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !jobs.values.back().empty(); }));
    EXPECT_EQ(jobs.values.back().front().id(), id);

    // Leaving the waiting status takes the job out of the filtered list, though its row still
    // exists.
    ASSERT_EQ(valueOf(await(dao().runJob(id))), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return jobs.values.back().empty(); }));
}

TEST_F(TaskDaoTest, WatchJobIsWokenByTheJobsOfItsOwnDirectionOnly)
{
    const qint64 up = createTask(JobAction::upload, QStringLiteral("u"), true, 1);
    const qint64 down = createTask(JobAction::download, QStringLiteral("d"), true, 1);
    Recorder<std::vector<JobDetail>> uploads;
    Recorder<std::vector<JobDetail>> downloads;
    const JobQuery uploadFiles {.actions = {JobAction::upload}, .isFile = true, .statuses = {TaskletStatus::waiting}};
    const JobQuery downloadFiles {.actions = {JobAction::download}, .isFile = true, .statuses = {TaskletStatus::waiting}};
    const WatchSubscription uploadWatch = dao().watchJob(uploadFiles, uploads.callback());
    const WatchSubscription downloadWatch = dao().watchJob(downloadFiles, downloads.callback());
    ASSERT_TRUE(uploads.waitFor(1));
    ASSERT_TRUE(downloads.waitFor(1));
    settle();
    // Taken after settle(), so that a rerun left over from the setup is not counted against the
    // writes below.
    const std::size_t uploadRuns = uploads.values.size();

    // A download's own writes reach the download watch, not the upload one.
    ASSERT_EQ(valueOf(await(dao().runJob(down))), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloads.values.back().empty(); }));
    settle();
    EXPECT_EQ(uploads.values.size(), uploadRuns);
    const std::size_t downloadRuns = downloads.values.size();

    ASSERT_EQ(valueOf(await(dao().runJob(up))), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return uploads.values.back().empty(); }));
    settle();
    EXPECT_EQ(downloads.values.size(), downloadRuns);
    const std::size_t uploadRunsAfter = uploads.values.size();

    // A deletion has no direction any more: both are woken.
    expectOk(await(dao().deleteJob({down})));
    // Both lists were already empty, so this also shows that a rerun with an unchanged result is
    // delivered.
    ASSERT_TRUE(downloads.waitFor(downloadRuns + 1));
    ASSERT_TRUE(uploads.waitFor(uploadRunsAfter + 1));
}

TEST_F(TaskDaoTest, WatchRunningJobEmitsOnlyWhenTheCountChanges)
{
    const qint64 first = createTask(JobAction::upload, QStringLiteral("a"), true, 1);
    Recorder<qint64> counts;
    const WatchSubscription watch = dao().watchRunningJob(counts.callback());
    ASSERT_TRUE(counts.waitFor(1));
    // A job that is still waiting already counts.
    EXPECT_EQ(counts.values, (std::vector<qint64> {1}));

    ASSERT_EQ(valueOf(await(dao().runJob(first))), 1); // still unfinished
    createTask(JobAction::download, QStringLiteral("b"), false, 0);
    ASSERT_TRUE(counts.waitFor(2));
    ASSERT_EQ(valueOf(await(dao().pauseJob(first))), 1);
    ASSERT_TRUE(counts.waitFor(3));
    settle();
    settle();

    // A repeated count after runJob would show up as 1, 1, 2, 1.
    EXPECT_EQ(counts.values, (std::vector<qint64> {1, 2, 1}));
}

} // namespace
