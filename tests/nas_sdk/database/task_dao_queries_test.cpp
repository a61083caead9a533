/*
 * Runs the task DAO's reads and its claim, take and complete writes against a database and checks
 * the rows, counts and statuses they give. The tests set up tasks, force statuses with direct SQL
 * or DAO calls, then await a DAO call and compare its value with the columns behind it. Results
 * depend on the signed-in user, so several tests log out last and expect nothing back; whatever
 * needs a user has to come before that. Watch tests count callback runs, which arrive while the
 * event loop is turned.
 */
#include "task_dao_test_support.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace task_dao_test;
using namespace std::chrono_literals;

// Keeps the order of the rows, so comparing the result with a list of ids checks the sorting of a
// query as well as its content.
std::vector<qint64> idsOf(const std::vector<JobDetail>& details)
{
    std::vector<qint64> ids;
    for (const JobDetail& detail : details) {
        ids.push_back(detail.id());
    }
    return ids;
}

// Two watches of the stopped downloads that count their runs: the caller's own and another.
class OwnAndOtherWatch {
public:
    explicit OwnAndOtherWatch(TaskDao& dao)
        : own(dao.watchJob(stopped(), [this](const DbResult<std::vector<JobDetail>>&) { ++ownRuns; }))
        , other(dao.watchJob(stopped(), [this](const DbResult<std::vector<JobDetail>>&) { ++otherRuns; }))
    {
    }
    // The callbacks capture this and count in the object they were made in; a copy would not
    // receive those runs.
    OwnAndOtherWatch(const OwnAndOtherWatch&) = delete;
    OwnAndOtherWatch& operator=(const OwnAndOtherWatch&) = delete;

    // Turns the event loop until both watches have delivered their first result, and gives false
    // on timeout. Tests call it before they write, so that a later count of 2 means a run caused
    // by the write.
    bool ranOnce() { return QTest::qWaitFor([this] { return ownRuns == 1 && otherRuns == 1; }); }

    // Declared ahead of the subscriptions: members are built in this order and destroyed in
    // reverse, so the counters are zero before a callback can run and still exist while the
    // subscriptions are torn down.
    int ownRuns = 0;
    int otherRuns = 0;
    const WatchSubscription own;
    const WatchSubscription other;

private:
    // No job of the fresh tree is paused or cancelled, so the result starts out empty. The
    // counters go up for each delivery, whatever rows it brings.
    static JobQuery stopped()
    {
        return JobQuery {.actions = {JobAction::download}, .isFile = true,
            .statuses = {TaskletStatus::pause, TaskletStatus::cancel}};
    }
};

// A sub task R with R/A (files a1, a2) and a file r at the top.
class TaskDaoListTest : public TaskDaoTest {
protected:
    // expand gives the ids in the order of its entries, which the indexes rely on. With sizes r =
    // 1, a1 = 2 and a2 = 3, completing a1 adds 2 to sub. Once expanded, sub itself is stored as
    // complete.
    void SetUp() override
    {
        TaskDaoTest::SetUp();
        root = createTask(JobAction::download, QStringLiteral("R"), false, 0);
        const auto top = expand(root, {{QStringLiteral("R/A"), false, 0}, {QStringLiteral("R/r"), true, 1}});
        sub = top[0];
        file = top[1];
        const auto inner = expand(sub, {{QStringLiteral("R/A/a1"), true, 2}, {QStringLiteral("R/A/a2"), true, 3}});
        a1 = inner[0];
        a2 = inner[1];
    }

    qint64 root = 0, sub = 0, file = 0, a1 = 0, a2 = 0;
};

// A nonzero m_status, such as 8 or 10, takes the place of i_status, and the folder then shows the
// minimum over its files. With 5, 8 and 15 the task shows 5, running; with 10, 15 and 15 it shows
// 10, cancel, which counts as finished.
TEST_F(TaskDaoListTest, AFolderTaskShowsTheLowestStatusOfItsJobs)
{
    struct Case {
        const char* name;
        std::string a1, a2, r; // SET clauses of the three files
        qint64 minStatus;
        TaskletStatus shown;
        bool finished;
    };
    const Case cases[] = {
        {"runningAndPaused", R"("i_status" = 5)", R"("m_status" = 8)", R"("i_status" = 15)", 5, TaskletStatus::running,
            false},
        {"preparedReadsWaiting", R"("i_status" = 1)", R"("i_status" = 15)", R"("i_status" = 15)", 1,
            TaskletStatus::waiting, false},
        {"pausedAndComplete", R"("m_status" = 8)", R"("i_status" = 15)", R"("i_status" = 15)", 8, TaskletStatus::pause,
            false},
        {"allComplete", R"("i_status" = 15)", R"("i_status" = 15)", R"("i_status" = 15)", 15, TaskletStatus::complete,
            true},
        {"cancelledAndComplete", R"("i_status" = 0, "m_status" = 10)", R"("i_status" = 15)", R"("i_status" = 15)", 10,
            TaskletStatus::cancel, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets just the columns it names. Without this reset, the m_status = 8 that the
        // first case leaves on a2 would hide the 15 the second case writes to its i_status.
        expectOk(execute(R"(UPDATE "job" SET "i_status" = 0, "m_status" = 0 WHERE "is_file" = 1)"));
        setColumns(a1, c.a1);
        setColumns(a2, c.a2);
        setColumns(file, c.r);

        const auto tasks = valueOf(await(dao().getTaskList({}, {})));
        ASSERT_EQ(tasks.size(), 1u);
        EXPECT_EQ(tasks[0].id(), root);
        EXPECT_EQ(tasks[0].minStatus, c.minStatus);
        EXPECT_EQ(tasks[0].rStatus(), c.shown);
        const auto status = valueOf(await(dao().getTaskStatus()));
        ASSERT_EQ(status.size(), 1u);
        // The figures are uploads, downloads, unfinished and finished tasks. The folder counts as
        // one download, however many files it has.
        EXPECT_EQ(status[0], (TaskTotalStatus {0, 1, c.finished ? 0 : 1, c.finished ? 1 : 0}));
        // The sub-sub reads as its files do.
        EXPECT_EQ(detail(sub).rStatus(),
            taskletStatusFrom(std::min(integerOf("SELECT r_status FROM job WHERE id = " + std::to_string(a1)),
                integerOf("SELECT r_status FROM job WHERE id = " + std::to_string(a2)))));
    }
}

TEST_F(TaskDaoTest, TaskListsFilterCountAndPageNewestFirst)
{
    std::vector<qint64> uploads;
    for (int index = 0; index < 4; ++index) {
        uploads.push_back(createTask(JobAction::upload, QStringLiteral("u%1").arg(index), true, 1));
        // Gives each task its own creation time; with equal times the newest-first order expected
        // below would rest on a tie-break.
        clock.advance(1s);
    }
    const qint64 download = createTask(JobAction::download, QStringLiteral("d"), true, 1);
    setColumns(uploads[1], R"("i_status" = 15)");

    struct Case {
        const char* name;
        std::vector<JobAction> actions;
        std::vector<TaskletStatus> statuses;
        std::vector<qint64> expected;
    };
    // An empty action or status list sets no filter here, unlike in watchJob, where a query
    // without actions matches nothing. With several statuses, a task needs to have one of them.
    const std::vector<Case> cases {
        {"all", {}, {}, {download, uploads[3], uploads[2], uploads[1], uploads[0]}},
        {"uploads", {JobAction::upload}, {}, {uploads[3], uploads[2], uploads[1], uploads[0]}},
        {"finishedUploads", {JobAction::upload}, {TaskletStatus::complete}, {uploads[1]}},
        {"waitingOrComplete", {}, {TaskletStatus::waiting, TaskletStatus::complete},
            {download, uploads[3], uploads[2], uploads[1], uploads[0]}},
        {"running", {}, {TaskletStatus::running}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idsOf(valueOf(await(dao().getTaskList(c.actions, c.statuses)))), c.expected);
        EXPECT_EQ(
            valueOf(await(dao().getTaskListCount(c.actions, c.statuses))), static_cast<qint64>(c.expected.size()));
        // The page query reads the same rows, count and figures in one go.
        const TaskListPage page = valueOf(await(dao().getTaskPage(c.actions, c.statuses, 30, 0)));
        EXPECT_EQ(idsOf(page.rows), c.expected);
        EXPECT_EQ(page.rows, valueOf(await(dao().getTaskList(c.actions, c.statuses, 30, 0))));
        EXPECT_EQ(page.total, static_cast<qint64>(c.expected.size()));
        // The figures ignore the filters: even the running case, which has no rows, must carry the
        // same totals as getTaskStatus.
        EXPECT_EQ(page.figures, valueOf(await(dao().getTaskStatus())));
    }
    // Limit 2 and offset 1 skip the download, which is the newest, and give the next two, while
    // total still counts all 5 tasks.
    const TaskListPage second = valueOf(await(dao().getTaskPage({}, {}, 2, 1)));
    EXPECT_EQ(idsOf(second.rows), (std::vector<qint64> {uploads[3], uploads[2]}));
    EXPECT_EQ(second.total, 5);
    EXPECT_EQ(idsOf(valueOf(await(dao().getTaskList({}, {}, 2, 1)))), (std::vector<qint64> {uploads[3], uploads[2]}));
    EXPECT_EQ(valueOf(await(dao().getTaskList({}, {}, 2, std::nullopt))).size(), 5u); // a limit alone: every task

    // Sorted by upload count so that the check does not depend on the order of the two entries.
    // One of the 4 uploads was set complete, hence 3 unfinished and 1 finished.
    auto status = valueOf(await(dao().getTaskStatus()));
    std::sort(status.begin(), status.end(), [](const auto& x, const auto& y) { return x.upload < y.upload; });
    EXPECT_EQ(status, (std::vector<TaskTotalStatus> {{0, 1, 1, 0}, {4, 0, 3, 1}}));

    // With nobody signed in, the lists come back empty and the count is 0, although the five tasks
    // are still stored.
    ASSERT_TRUE(await(database().userDao().logout()).ok());
    EXPECT_TRUE(valueOf(await(dao().getTaskList({}, {}))).empty());
    EXPECT_EQ(valueOf(await(dao().getTaskListCount({}, {}))), 0);
    EXPECT_TRUE(valueOf(await(dao().getTaskStatus())).empty());
    EXPECT_EQ(valueOf(await(dao().getTaskPage({}, {}, 30, 0))), TaskListPage {});
}

// An action without tasks gives no entry at all, not one filled with zeros.
TEST_F(TaskDaoTest, OnlyUploadsGiveOneBadgeEntry)
{
    createTask(JobAction::upload, QStringLiteral("a"), true, 1);
    EXPECT_EQ(valueOf(await(dao().getTaskStatus())), (std::vector<TaskTotalStatus> {{1, 0, 1, 0}}));
}

// A descendant sub reads as its files do (the lowest effective status below it), also in the
// status filter of the sub-task page.
TEST_F(TaskDaoListTest, SubTasksArePagedNewestFirstWithFoldersReadingAsTheirFiles)
{
    setColumns(a1, R"("i_status" = 5)");
    setColumns(a2, R"("i_status" = 15)");
    setColumns(file, R"("i_status" = 15)");
    // Moves the clock so that the report gives a2 and its folders a later update time than a1 and
    // file, which decides the order below.
    clock.advance(1s);
    dao().updateJobProgress({a2, 3, 3, 3}); // newest update: a2 and its folders
    settle();

    const auto page = valueOf(await(dao().getSubTasksByJobId(root, 10, 0, {})));
    // Root is not listed among its own sub tasks, while files two levels down are. a2 and sub
    // share the newest update time and come ahead of a1 and file.
    EXPECT_EQ(idsOf(page), (std::vector<qint64> {a2, sub, a1, file}));
    // sub is stored as complete; running comes from the lower of its files' codes, 5 and 15.
    // minStatus is filled for the folder, while the file a2 leaves it empty.
    EXPECT_EQ(page[1].rStatus(), TaskletStatus::running);
    EXPECT_EQ(page[1].minStatus, 5);
    EXPECT_EQ(page[0].minStatus, std::nullopt);
    EXPECT_EQ(page[0].rStatus(), TaskletStatus::complete);

    EXPECT_EQ(idsOf(valueOf(await(dao().getSubTasksByJobId(root, 2, 1, {})))), (std::vector<qint64> {sub, a1}));
    EXPECT_EQ(idsOf(valueOf(await(dao().getSubTasksByJobId(root, 10, 0, {TaskletStatus::running})))),
        (std::vector<qint64> {sub, a1}));
    // These are a2 and file. sub is stored as complete but reads as running, so it is not a third.
    EXPECT_EQ(valueOf(await(dao().getSubTasksCountByJobId(root, {TaskletStatus::complete}))), 2);
    EXPECT_EQ(valueOf(await(dao().getSubTasksCountByJobId(root, {}))), 4);
    // A file has nothing below it, so its count is 0. An id that does not exist gives an empty
    // optional.
    EXPECT_EQ(valueOf(await(dao().getSubTasksCountByJobId(a1, {}))), 0);
    EXPECT_EQ(valueOf(await(dao().getJobById(424242))), std::nullopt);
}

TEST_F(TaskDaoListTest, TheServicesFilterJobsOfTheSignedInUser)
{
    const qint64 upload = createTask(JobAction::upload, QStringLiteral("u"), true, 1);
    setColumns(a1, R"("m_status" = 8)");

    struct Case {
        const char* name;
        JobQuery query;
        std::vector<qint64> expected;
    };
    // A query without statuses matches whatever the status, so the paused a1 is in downloadFiles.
    // The folder case is empty although a2 and file wait: here a folder is matched by its own
    // stored status, complete, and not by that of its files.
    const std::vector<Case> cases {
        {"noAction", {.limit = 10}, {}},
        {"downloadFiles", {.actions = {JobAction::download}, .isFile = true, .limit = 10}, {file, a1, a2}},
        {"waitingDownloadFolders",
            {.actions = {JobAction::download}, .isFile = false, .statuses = {TaskletStatus::waiting}, .limit = 10}, {}},
        {"waitingFiles",
            {.actions = {JobAction::download, JobAction::upload},
                .isFile = true,
                .statuses = {TaskletStatus::waiting},
                .exclude = {file},
                .limit = 10},
            {a2, upload}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the subscription, whose callback writes to it, so that it outlives the
        // watch.
        std::vector<std::vector<qint64>> emitted;
        const WatchSubscription watch = dao().watchJob(c.query,
            [&emitted](const DbResult<std::vector<JobDetail>>& jobs) { emitted.push_back(idsOf(valueOf(jobs))); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !emitted.empty(); }));
        // The first delivery holds the rows as they are now. Both sides are sorted because this
        // test does not fix an order.
        auto sorted = emitted.front();
        std::sort(sorted.begin(), sorted.end());
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected);
    }

    std::size_t limited = 0;
    const WatchSubscription one = dao().watchJob({.actions = {JobAction::download}, .isFile = true},
        [&limited](const DbResult<std::vector<JobDetail>>& jobs) { limited = valueOf(jobs).size(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return limited > 0; }));
    // Three files match, so a size of 1 comes from the limit and not from the data.
    EXPECT_EQ(limited, 1u); // the default limit

    // a1 is paused and file is excluded, which leaves a2 as the one waiting download.
    const auto first = valueOf(await(dao().getJob(JobAction::download, true, {TaskletStatus::waiting}, {file})));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->id(), a2);
    EXPECT_EQ(valueOf(await(dao().getJob(JobAction::upload, false, {}))), std::nullopt);
    // a2 and file are waiting as well, yet getJobs gives just the upload: the files inside the
    // folder task stay out of it.
    EXPECT_EQ(idsOf(valueOf(await(dao().getJobs({TaskletStatus::waiting})))), (std::vector<qint64> {upload}));

    ASSERT_TRUE(await(database().userDao().logout()).ok());
    EXPECT_TRUE(valueOf(await(dao().getJobs({}))).empty());
}

// takeJob goes through the statuses in the order given, picks the first job that matches and sets
// it running in the same call. The detail it returns shows the job before that write, so a caller
// must not take its status for the present one.
TEST_F(TaskDaoListTest, TakeJobSetsTheFirstJobOfTheFirstStatusRunning)
{
    const auto iStatusOf = [](qint64 id) {
        return integerOf(R"(SELECT "i_status" FROM "job" WHERE "id" = )" + std::to_string(id));
    };
    setColumns(a1, R"("i_status" = 5)");
    const std::vector<TaskletStatus> order {TaskletStatus::running, TaskletStatus::waiting};

    // A running job comes before the waiting ones; excluded, a waiting one is taken.
    const auto running = valueOf(await(dao().takeJob(JobAction::download, true, order, {})));
    ASSERT_TRUE(running.has_value());
    EXPECT_EQ(running->id(), a1);
    const auto waiting = valueOf(await(dao().takeJob(JobAction::download, true, order, {a1, file})));
    ASSERT_TRUE(waiting.has_value());
    EXPECT_EQ(waiting->id(), a2);
    EXPECT_EQ(waiting->rStatus(), TaskletStatus::waiting); // as it was read
    EXPECT_EQ(iStatusOf(a2), 5);
    EXPECT_EQ(iStatusOf(file), 0);

    // Nothing of the filter: no job, no write.
    EXPECT_EQ(valueOf(await(dao().takeJob(JobAction::upload, true, order, {}))), std::nullopt);
    EXPECT_EQ(valueOf(await(dao().takeJob(JobAction::download, false, {TaskletStatus::waiting}, {}))), std::nullopt);
    EXPECT_EQ(iStatusOf(sub), taskletStatusCode(TaskletStatus::complete));

    ASSERT_TRUE(await(database().userDao().logout()).ok());
    // With a1 and a2 excluded, file is the one candidate left and still waiting, so the empty
    // result comes from the logout.
    EXPECT_EQ(valueOf(await(dao().takeJob(JobAction::download, true, order, {a1, a2}))), std::nullopt);
    EXPECT_EQ(iStatusOf(file), 0);
}

// Where takeJob gives one job, findJobRun gives a list in the order of the statuses, cut at the
// limit. The listed jobs are not set running, so a repeated call can return the same ones.
TEST_F(TaskDaoListTest, AJobRunListsRunningJobsFirstAndWritesNothing)
{
    setColumns(a2, R"("i_status" = 5)");
    const std::vector<TaskletStatus> order {TaskletStatus::running, TaskletStatus::waiting};

    const auto run = valueOf(await(dao().findJobRun(JobAction::download, true, order, {}, 10)));
    ASSERT_EQ(run.size(), 3u);
    EXPECT_EQ(run.front().id(), a2);
    // The test itself set a2 to 5; a second row with that code would mean that the read had taken
    // a job up.
    EXPECT_EQ(count(R"(FROM "job" WHERE "i_status" = 5)"), 1) << "read only";

    struct Case {
        const char* name;
        std::vector<qint64> exclude;
        qint64 limit;
        std::size_t expected;
    };
    const Case cases[] = {
        {"limitCutsTheRun", {}, 2, 2},
        {"runningOnlyWhenTheLimitIsOne", {}, 1, 1},
        {"excludedLeftOut", {a2, file}, 10, 1},
        {"everythingExcluded", {a1, a2, file}, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = valueOf(await(dao().findJobRun(JobAction::download, true, order, c.exclude, c.limit)));
        EXPECT_EQ(found.size(), c.expected);
        // Cases without exclusions must start with the running a2. Excluding a2 and file leaves
        // a1, and an empty run is compared as 0.
        EXPECT_EQ(found.empty() ? 0 : found.front().id(), c.expected == 0 ? 0 : (c.exclude.empty() ? a2 : a1));
    }
    EXPECT_TRUE(valueOf(await(dao().findJobRun(JobAction::upload, true, order, {}, 10))).empty());

    ASSERT_TRUE(await(database().userDao().logout()).ok());
    EXPECT_TRUE(valueOf(await(dao().findJobRun(JobAction::download, true, order, {}, 10))).empty());
}

// An id that no longer exists is left out without an error, so the result can be shorter than the
// request and has to be matched by id, not by position.
TEST_F(TaskDaoListTest, JobsByIdGiveTheStoredStatusOfThoseThatExist)
{
    ASSERT_TRUE(await(dao().pauseJob(a1)).ok());
    ASSERT_TRUE(await(dao().deleteJob({file})).ok());

    const auto jobs = valueOf(await(dao().getJobsById({a1, a2, file})));
    ASSERT_EQ(jobs.size(), 2u);
    for (const JobDetail& job : jobs) {
        EXPECT_EQ(job.rStatus(), job.id() == a1 ? TaskletStatus::pause : TaskletStatus::waiting);
    }
    EXPECT_TRUE(valueOf(await(dao().getJobsById({}))).empty());
}

// claimJob returns how many jobs it took up, 1 or 0, and a refusal leaves i_status as it was. This
// matters because a job may be paused, completed, cancelled or deleted between the moment it is
// read and the moment its work starts.
TEST_F(TaskDaoListTest, AClaimTakesUpOnlyAJobThatHasNotMovedOn)
{
    const auto iStatusOf = [](qint64 id) {
        return integerOf(R"(SELECT "i_status" FROM "job" WHERE "id" = )" + std::to_string(id));
    };
    ASSERT_TRUE(await(dao().completeJob(a2)).ok());
    ASSERT_TRUE(await(dao().pauseJob(file)).ok());

    EXPECT_EQ(valueOf(await(dao().claimJob(a1))), 1);
    EXPECT_EQ(iStatusOf(a1), 5);
    EXPECT_EQ(valueOf(await(dao().claimJob(a1))), 1) << "a job left running is claimed again";
    EXPECT_EQ(valueOf(await(dao().claimJob(a2))), 0) << "complete";
    EXPECT_EQ(iStatusOf(a2), taskletStatusCode(TaskletStatus::complete));
    // A pause leaves i_status at 0, so a claim that looked at i_status alone would take this job.
    EXPECT_EQ(valueOf(await(dao().claimJob(file))), 0) << "paused";
    EXPECT_EQ(iStatusOf(file), 0);
    ASSERT_TRUE(await(dao().cancelJob(a1)).ok());
    EXPECT_EQ(valueOf(await(dao().claimJob(a1))), 0) << "cancelled";
    ASSERT_TRUE(await(dao().deleteJob({a1})).ok());
    EXPECT_EQ(valueOf(await(dao().claimJob(a1))), 0) << "gone";

    // Lifts the pause first, so that the refusal below is due to the logout and not to the paused
    // state.
    ASSERT_TRUE(await(dao().startJob(file)).ok());
    ASSERT_TRUE(await(database().userDao().logout()).ok());
    EXPECT_EQ(valueOf(await(dao().claimJob(file))), 0) << "another user's";
    EXPECT_EQ(iStatusOf(file), 0);
}

// The two halves report separately: completed counts the finished job, claimed tells whether the
// next one was taken. A caller has to check claimed before it starts the next job, because a
// refusal does not undo the completion.
TEST_F(TaskDaoListTest, CompleteAndClaimCompletesEvenWhenTheNextJobHasMovedOn)
{
    const auto columnOf = [](const char* column, qint64 id) {
        return integerOf(std::string("SELECT \"") + column + R"(" FROM "job" WHERE "id" = )" + std::to_string(id));
    };
    // Read before the writes, so the checks measure what the completion adds. a1 has size 2, and
    // sub must grow by 2 once, even after the second call completes a1 again.
    const qint64 subDone = columnOf("done", sub);
    ASSERT_TRUE(await(dao().pauseJob(file)).ok());

    const CompletedAndClaimed refused = valueOf(await(dao().completeAndClaimJob(a1, file)));
    EXPECT_EQ(refused.completed, 1);
    EXPECT_FALSE(refused.claimed);
    EXPECT_EQ(columnOf("i_status", a1), taskletStatusCode(TaskletStatus::complete));
    EXPECT_EQ(columnOf("done", sub), subDone + columnOf("size", a1));
    EXPECT_EQ(columnOf("i_status", file), 0);

    const CompletedAndClaimed taken = valueOf(await(dao().completeAndClaimJob(a1, a2)));
    EXPECT_EQ(taken.completed, 1) << "completing again changes nothing but still names the job";
    EXPECT_TRUE(taken.claimed);
    EXPECT_EQ(columnOf("i_status", a2), 5);
    EXPECT_EQ(columnOf("done", sub), subDone + columnOf("size", a1));
}

// other runs although a1 goes from waiting to running and neither status is in the query: a run
// follows the write, not a change in the rows. Passing own to the claim spares the caller such a
// run for its own change.
TEST_F(TaskDaoListTest, AClaimPassesOverTheCallersOwnWatchOnly)
{
    OwnAndOtherWatch watches(dao());
    ASSERT_TRUE(watches.ranOnce());

    EXPECT_EQ(valueOf(await(dao().claimJob(a1, &watches.own))), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watches.otherRuns == 2; }));
    EXPECT_EQ(integerOf("SELECT 1"), 1); // every notice of that commit has been handled
    EXPECT_EQ(watches.ownRuns, 1);
}

// The completion has to come before the search. order lists running first and a1 is running, so a
// search made first could hand a1 back as the next job.
TEST_F(TaskDaoListTest, CompleteAndTakeJobCompletesTheFinishedJobAndTakesTheNextInOneWrite)
{
    const auto columnOf = [](const char* column, qint64 id) {
        return integerOf(std::string("SELECT \"") + column + R"(" FROM "job" WHERE "id" = )" + std::to_string(id));
    };
    setColumns(a1, R"("i_status" = 5)");
    const std::vector<TaskletStatus> order {TaskletStatus::running, TaskletStatus::waiting};
    const qint64 subDone = columnOf("done", sub);

    // a1 completes (its folders gain what it lacked) and a2, the first waiting file outside the
    // excluded ones, is taken.
    const CompletedAndTaken first = valueOf(await(dao().completeAndTakeJob(a1, JobAction::download, true, order, {file})));
    EXPECT_EQ(first.completed, 1);
    ASSERT_TRUE(first.next.has_value());
    EXPECT_EQ(first.next->id(), a2);
    EXPECT_EQ(columnOf("i_status", a1), taskletStatusCode(TaskletStatus::complete));
    EXPECT_EQ(columnOf("done", a1), columnOf("size", a1));
    EXPECT_EQ(columnOf("done", sub), subDone + columnOf("size", a1));
    EXPECT_EQ(columnOf("i_status", a2), 5);

    // Nothing left to take: the completion is still written.
    const CompletedAndTaken second = valueOf(await(dao().completeAndTakeJob(a2, JobAction::download, true, order, {file})));
    EXPECT_EQ(second.completed, 1);
    EXPECT_EQ(second.next, std::nullopt);
    EXPECT_EQ(columnOf("i_status", a2), taskletStatusCode(TaskletStatus::complete));
    EXPECT_EQ(columnOf("i_status", file), 0);

    // Another user's job is neither completed nor taken.
    ASSERT_TRUE(await(database().userDao().logout()).ok());
    // Nothing is excluded and file is waiting, so the logout alone explains the 0 and the empty
    // next.
    const CompletedAndTaken signedOut = valueOf(await(dao().completeAndTakeJob(file, JobAction::download, true, order, {})));
    EXPECT_EQ(signedOut.completed, 0);
    EXPECT_EQ(signedOut.next, std::nullopt);
    EXPECT_EQ(columnOf("i_status", file), 0);
}

// The completion of a1 and the take of a2 share one write, so the single subscription passed in
// covers both, and other goes from 1 to 2.
TEST_F(TaskDaoListTest, CompleteAndTakeJobPassesOverTheCallersOwnWatchOnly)
{
    OwnAndOtherWatch watches(dao());
    ASSERT_TRUE(watches.ranOnce());

    const CompletedAndTaken taken = valueOf(
        await(dao().completeAndTakeJob(a1, JobAction::download, true, {TaskletStatus::waiting}, {file}, &watches.own)));
    EXPECT_EQ(taken.completed, 1);
    ASSERT_TRUE(taken.next.has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watches.otherRuns == 2; }));
    EXPECT_EQ(integerOf("SELECT 1"), 1); // every notice of that commit has been handled
    EXPECT_EQ(watches.ownRuns, 1);

    // A pause written by anyone else wakes it as before.
    ASSERT_TRUE(await(dao().pauseJob(taken.next->id())).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watches.ownRuns == 2; }));
}

} // namespace
