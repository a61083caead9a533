/*
 * Tests pausing, starting, cancelling and deleting jobs, and how these changes travel through a
 * tree: status spreads down from a job to those below it, while sizes and done bytes are summed in
 * the folders above. SetUp builds the trees and keeps the ids of their jobs. The tests await each
 * call, compare the number of jobs it reports, then read the rows back.
 */
#include "task_dao_test_support.h"

#include <string>
#include <vector>

namespace {

using namespace task_dao_test;

// Two download sub tasks: R with R/A (a1, a2) and r; S with one file s.
class TaskDaoControlTest : public TaskDaoTest {
protected:
    void SetUp() override
    {
        TaskDaoTest::SetUp();
        root = createTask(JobAction::download, QStringLiteral("R"), false, 0);
        // expand() returns the ids in the order of its entries, which the indexes below rely on.
        // With r's 100 and the later 10 and 20, root ends up with a size of 130.
        const auto top = expand(root, {{QStringLiteral("R/A"), false, 0}, {QStringLiteral("R/r"), true, 100}});
        sub = top[0];
        file = top[1];
        const auto inner = expand(sub, {{QStringLiteral("R/A/a1"), true, 10}, {QStringLiteral("R/A/a2"), true, 20}});
        a1 = inner[0];
        a2 = inner[1];
        other = createTask(JobAction::download, QStringLiteral("s"), true, 5);
    }

    qint64 mStatus(qint64 id) { return integerOf("SELECT m_status FROM job WHERE id = " + std::to_string(id)); }
    std::vector<qint64> mStatuses(const std::vector<qint64>& ids)
    {
        std::vector<qint64> codes;
        for (const qint64 id : ids) {
            codes.push_back(mStatus(id));
        }
        return codes;
    }

    qint64 root = 0, sub = 0, file = 0, a1 = 0, a2 = 0, other = 0;
};

TEST_F(TaskDaoControlTest, ControlsOfOneJobSpreadToEveryJobBelowIt)
{
    setColumns(a1, R"("err_msg" = 'targetExists')");

    // The five are root and the four jobs below it; other belongs to another task and keeps 0.
    EXPECT_EQ(valueOf(await(dao().pauseJob(root))), 5);
    EXPECT_EQ(mStatuses({root, sub, file, a1, a2, other}), (std::vector<qint64> {8, 8, 8, 8, 8, 0}));
    EXPECT_EQ(detail(a1).error(), TaskError::none);

    EXPECT_EQ(valueOf(await(dao().cancelJob(sub))), 3);
    EXPECT_EQ(mStatuses({root, sub, file, a1, a2}), (std::vector<qint64> {8, 10, 8, 10, 10}));

    // Start-all resumes what is paused and leaves what is cancelled.
    EXPECT_EQ(valueOf(await(dao().startAllJob({JobAction::download}))), 3);
    // Only root and file were paused, yet the count is 3: it includes other, which was already at
    // 0. The two pause-all jobs outside the cancelled part and other make up the next 3 as well.
    EXPECT_EQ(mStatuses({root, sub, file, a1, a2, other}), (std::vector<qint64> {0, 10, 0, 10, 10, 0}));
    EXPECT_EQ(valueOf(await(dao().pauseAllJob({JobAction::download}))), 3);
    EXPECT_EQ(mStatuses({root, sub, file, a1, a2, other}), (std::vector<qint64> {8, 10, 8, 10, 10, 8}));

    // Only starting the job (or one above it) takes a cancel back, with the user's answer.
    setColumns(a2, R"("err_msg" = 'targetExists')");
    EXPECT_EQ(valueOf(await(dao().startJob(sub, DuplicateOperation::override))), 3);
    // Starting spreads down but not up, so root stays paused at 8 above the three started jobs.
    EXPECT_EQ(mStatuses({root, sub, a1, a2}), (std::vector<qint64> {8, 0, 0, 0}));
    EXPECT_FALSE(detail(a2).needConfirm());
    EXPECT_EQ(detail(a2).job.duplication, DuplicateOperation::override);

    // An empty list of actions selects no job, rather than all of them.
    EXPECT_EQ(valueOf(await(dao().cancelAllJob({}))), 0);
    EXPECT_EQ(valueOf(await(dao().cancelAllJob({JobAction::upload}))), 0);
    EXPECT_EQ(valueOf(await(dao().cancelAllJob({JobAction::download}))), 6);
    EXPECT_EQ(valueOf(await(dao().startJob(424242))), 0);
}

TEST_F(TaskDaoControlTest, ControlsOnAllJobsTouchOnlyTheSignedInUsersTasks)
{
    ASSERT_TRUE(await(database().userDao().logout()).ok());
    EXPECT_EQ(valueOf(await(dao().pauseAllJob({JobAction::download}))), 0);
    EXPECT_EQ(mStatus(a1), 0);
}

TEST_F(TaskDaoControlTest, DeletingAFolderTakesEverythingBelowItAndKeepsTheTask)
{
    // Six references exist before this: root to each of the four jobs below it, and sub to a1 and
    // a2. Five of them name sub, a1 or a2 and must go.
    expectOk(await(dao().deleteJob({sub})));

    EXPECT_EQ(count(R"(FROM "job" WHERE "id" IN ()" + std::to_string(sub) + ", " + std::to_string(a1) + ", "
                  + std::to_string(a2) + ")"),
        0);
    EXPECT_EQ(count(R"(FROM "job_reference")"), 1); // (root, r)
    EXPECT_EQ(count(R"(FROM "task")"), 2);

    // Naming root twice must do no harm. Once a task has lost its jobs, its own row goes too.
    expectOk(await(dao().deleteJob({root, other, root})));
    EXPECT_EQ(count(R"(FROM "job")"), 0);
    EXPECT_EQ(count(R"(FROM "task")"), 0);
    expectOk(await(dao().deleteJob({})));
}

// Fix: a sub whose files were partly deleted still adds up, so it can reach 100 %.
TEST_F(TaskDaoControlTest, DeletedJobsComeOffTheSizeAndDoneOfEveryFolderAbove)
{
    EXPECT_EQ(valueOf(await(dao().completeJobs({a2}))), 1);
    // This call returns nothing to await, so settle() must come before the sums are read. The 20
    // bytes of the completed a2 and these 40 give root its 60.
    dao().updateJobProgress({file, 40, 40, 100});
    settle();
    ASSERT_EQ(job(root).size, 130);
    ASSERT_EQ(job(root).done, 60);

    expectOk(await(dao().deleteJob({a2})));
    EXPECT_EQ(job(sub).size, 10);
    EXPECT_EQ(job(sub).done, 0);
    // The deleted a2 had 20 of 20 bytes done, so root drops from 130 to 110 in size and from 60 to
    // 40 in done.
    EXPECT_EQ(job(root).size, 110);
    EXPECT_EQ(job(root).done, 40);

    // The list holds a job and one below it: the one below is inside the other's sums.
    expectOk(await(dao().deleteJob({a1, sub})));
    // The 10 bytes left in sub are those of a1. Taken off once they give 110 - 10 = 100; counting
    // both listed jobs would give 90.
    EXPECT_EQ(job(root).size, 100);
    EXPECT_EQ(job(root).done, 40);

    EXPECT_EQ(valueOf(await(dao().completeJob(file))), 1);
    const JobData finished = job(root);
    EXPECT_EQ(finished.done, finished.size);
}

} // namespace
