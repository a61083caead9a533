// The task page's controller: its four tabs, the badges from the database's figures, the active
// flag that follows the signed-in user's jobs, and its registration.
#include "tests/nas_task/task_test_fixture.h"

#include "nas_task/controller/task_file_opt_sdk.h"
#include "nas_task/controller/task_sdk.h"

namespace {

using network_test::await;

using task_test::valueOf;

// Checks the badge sums as a plain function first, then TaskSdk on a real database. Jobs are
// created, paused, completed or cancelled through the dao, and the tests read back either the
// running flag, which changes by itself after registration, or the badge totals, which change
// after applyBadges or an awaited recountBadges. Totals are ordered like the tabs, with the fourth
// staying 0.
TEST(TaskBadges, SumsPerDirectionAndFinishedOverBoth)
{
    EXPECT_EQ(taskBadgeCountsOf({}), (TaskBadgeCounts {0, 0, 0}));
    const std::vector<TaskTotalStatus> groups {{.upload = 5, .download = 0, .running = 3, .complete = 2},
        {.upload = 0, .download = 4, .running = 1, .complete = 3}};
    // The upload badge takes the 3 running of the upload group, the download badge the 1 of the
    // other, and finished adds 2 + 3 = 5.
    EXPECT_EQ(taskBadgeCountsOf(groups), (TaskBadgeCounts {3, 1, 5}));
}

class TaskSdkTest : public task_test::TaskTest {};

TEST_F(TaskSdkTest, FourFixedTabsAndNoBadgeOnFileHandling)
{
    TaskSdk sdk;
    ASSERT_EQ(sdk.tabs().size(), 4U);
    const auto& t = nas_file_manager::t();
    QStringList titles;
    for (const TaskSdk::TaskPage& tab : sdk.tabs()) {
        titles.append(t[tab.titleKey].text().value_or(QString()));
    }
    EXPECT_EQ(titles, (QStringList {QStringLiteral("Upload"), QStringLiteral("Download"), QStringLiteral("Finished"),
                          QStringLiteral("File handling")}));
    EXPECT_EQ(sdk.tabs()[1].statuses, (std::vector<TaskletStatus> {TaskletStatus::waiting, TaskletStatus::running,
                                          TaskletStatus::pause}));
    EXPECT_EQ(sdk.tabs()[2].actions, (std::vector<JobAction> {JobAction::upload, JobAction::download}));
    EXPECT_TRUE(sdk.tabs()[3].statuses.empty());
    EXPECT_TRUE(sdk.tabs()[3].actions.empty());

    sdk.applyBadges({{.upload = 1, .running = 7, .complete = 9}});
    EXPECT_EQ(sdk.tasksTotal(), (std::array<int, 4> {7, 0, 9, 0}));
}

TEST_F(TaskSdkTest, RunningFollowsActiveJobsAndIgnoresPausedOnes)
{
    auto sdk = TaskSdk::registerIn(registry);
    settle();
    EXPECT_FALSE(sdk->running.value());

    const qint64 upload = createTask(JobAction::upload, QStringLiteral("a.jpg"));
    // The flag changes only after the event loop has delivered the new figures, so the test waits
    // for it instead of reading it once.
    ASSERT_TRUE(waitUntil([&] { return sdk->running.value(); }));

    valueOf(await(dao().pauseJob(upload)));
    ASSERT_TRUE(waitUntil([&] { return !sdk->running.value(); }));
}

TEST_F(TaskSdkTest, RecountMovesFinishedTasksToTheFinishedBadge)
{
    TaskSdk sdk;
    const qint64 first = createTask(JobAction::upload, QStringLiteral("a.jpg"));
    const qint64 paused = createTask(JobAction::upload, QStringLiteral("b.jpg"));
    const qint64 download = createTask(JobAction::download, QStringLiteral("c.jpg"));
    valueOf(await(dao().pauseJob(paused)));
    valueOf(await(dao().completeJob(download)));
    settle();

    await(sdk.recountBadges());
    // The paused upload still counts beside the waiting one, giving 2; the completed download has
    // left its own badge for the finished one.
    EXPECT_EQ(sdk.tasksTotal(), (std::array<int, 4> {2, 0, 1, 0}));

    valueOf(await(dao().cancelJob(first)));
    await(sdk.recountBadges());
    // A cancelled job counts as finished too: uploads drop from 2 to 1 and finished rises from 1
    // to 2.
    EXPECT_EQ(sdk.tasksTotal(), (std::array<int, 4> {1, 0, 2, 0}));
}

TEST_F(TaskSdkTest, RegistrationKeepsOneOfEach)
{
    const auto sdk = TaskSdk::registerIn(registry);
    const auto fileOpt = TaskFileOptSdk::registerIn(registry);
    // Registering again must hand back the existing instance, not replace it.
    EXPECT_EQ(TaskSdk::registerIn(registry), sdk);
    EXPECT_EQ(registry.find<TaskSdk>(), sdk);
    EXPECT_EQ(registry.find<TaskFileOptSdk>(), fileOpt);
    // The polling was started by the registration.
    EXPECT_TRUE(fileOpt->isRefreshPending());
}

} // namespace
