/*
 * Checks the writes of the task DAO, from progress reports and resume offsets to completions,
 * errors and resets, and what they leave in a job and in the folders above it. Progress is written
 * at most once a second, so tests post a report, let due work run with settle and move the clock
 * to release the next write. A folder's done has to match the files below it, so a refused or
 * repeated write must move no folder. Awaited writes return the number of jobs they reached, which
 * is checked beside the stored columns.
 */
#include "task_dao_test_support.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace task_dao_test;
using namespace std::chrono_literals;

// A tree of three levels: root/A/B with files at every level.
class TaskDaoTreeTest : public TaskDaoTest {
protected:
    // Each folder is expanded with the id its own creation returned, so the levels are built from
    // the top down. The sizes are r.bin 100, a.bin 200, b1 300 and b2 400, so B can reach 700, A
    // 900 and R 1000.
    void SetUp() override
    {
        TaskDaoTest::SetUp();
        root = createFolder(QStringLiteral("R"));
        const auto top = expand(root, {{QStringLiteral("R/A"), false, 0}, {QStringLiteral("R/r.bin"), true, 100}});
        a = top[0];
        rootFile = top[1];
        const auto middle = expand(a, {{QStringLiteral("R/A/B"), false, 0}, {QStringLiteral("R/A/a.bin"), true, 200}});
        b = middle[0];
        aFile = middle[1];
        const auto bottom
            = expand(b, {{QStringLiteral("R/A/B/b1"), true, 300}, {QStringLiteral("R/A/B/b2"), true, 400}});
        b1 = bottom[0];
        b2 = bottom[1];
    }

    // Runs the writers' work that is due now.
    void flush() { settle(); }

    qint64 root = 0, a = 0, rootFile = 0, b = 0, aFile = 0, b1 = 0, b2 = 0;
};

// A report holds the job, the bytes since the report before, the bytes done so far and the size.
// done takes the third value as it is, while speed divides the second by the time since the last
// write: 30 bytes over 5 seconds give 6.
TEST_F(TaskDaoTreeTest, ProgressOfOneJobMergesReportsAndMovesEveryFolderAbove)
{
    clock.advance(5s); // the first write measures its speed over the time since the TaskDao was made

    dao().updateJobProgress({b1, 30, 30, 300});
    dao().updateJobProgress({b1, 70, 100, 300}); // waits: the write of the first runs
    flush();

    EXPECT_EQ(job(b1).done, 30);
    EXPECT_EQ(job(b1).speed, 30 / 5);
    EXPECT_EQ(job(b1).updateTs, clock.now());

    clock.advance(1s); // the writer waited out its second; the second report goes now
    flush();

    const JobData file = job(b1);
    EXPECT_EQ(file.done, 100);
    // 70 bytes over the 1 second since the last write. The 30 written before are not counted
    // again, and the folders replace their old speed instead of adding to it.
    EXPECT_EQ(file.speed, 70);
    for (const qint64 above : {b, a, root}) {
        SCOPED_TRACE(above);
        EXPECT_EQ(job(above).done, 100);
        EXPECT_EQ(job(above).speed, 70);
        EXPECT_EQ(job(above).updateTs, clock.now());
    }
}

TEST_F(TaskDaoTreeTest, ReportsBetweenWritesGoOutAsOneUpdateWithTheSummedChunks)
{
    dao().updateJobProgress({rootFile, 10, 10, 100});
    flush();
    clock.advance(400ms);
    // Reports for one job merge while they wait: the chunks add up to 50 + 150 = 200 and the
    // latest done, 200, stands. The report for b2 stays separate but goes out in the same write.
    dao().updateJobProgress({b1, 50, 50, 300});
    dao().updateJobProgress({b1, 150, 200, 300});
    dao().updateJobProgress({b2, 40, 40, 400});
    flush();
    EXPECT_EQ(job(b1).done, 0); // still within the first write's second

    clock.advance(600ms);
    flush();

    EXPECT_EQ(job(b1).done, 200);
    EXPECT_EQ(job(b1).speed, 200);
    EXPECT_EQ(job(b2).done, 40);
    EXPECT_EQ(job(b).done, 240);
    EXPECT_EQ(job(b).speed, 240);
    EXPECT_EQ(job(a).done, 240);
    EXPECT_EQ(job(root).done, 250); // its own file's 10 bytes as well
    // Speed covers the files of this write, 200 + 40; the 10 bytes of rootFile belonged to the one
    // before.
    EXPECT_EQ(job(root).speed, 240);
}

TEST_F(TaskDaoTreeTest, AncestorsAlwaysHoldTheSumOfTheirFiles)
{
    dao().preparedJob(b1, 120); // a resume offset moves the folders too
    dao().updateJobProgress({b2, 50, 50, 400});
    dao().updateJobProgress({aFile, 20, 20, 200});
    flush();
    clock.advance(1s);
    flush();
    // done falls from 50 to 10, so the folders have to lose 40. Adding the chunk of 10 instead
    // would leave them 50 too high.
    dao().updateJobProgress({b2, 10, 10, 400}); // the transfer started over
    clock.advance(1s);
    flush();

    const qint64 b1Done = job(b1).done;
    EXPECT_EQ(b1Done, 120);
    EXPECT_EQ(job(b1).iStatus, TaskletStatus::waiting); // prepared (1) reads as waiting
    // Read from the raw column, because the enum does not tell prepared from waiting.
    EXPECT_EQ(integerOf("SELECT i_status FROM job WHERE id = " + std::to_string(b1)), 1);
    EXPECT_EQ(job(b).done, 120 + 10);
    EXPECT_EQ(job(a).done, 120 + 10 + 20);
    EXPECT_EQ(job(root).done, 120 + 10 + 20);
    // job_reference links a job to each folder above it and not just to its parent, so one join
    // reaches b1 and b2 from root. Folders are filtered out because their done repeats that of
    // their files.
    const qint64 rootSum = integerOf(R"(SELECT sum(j.done) FROM job j JOIN job_reference r ON r.child = j.id)"
                                     R"( WHERE r.parent = )"
        + std::to_string(root) + " AND j.is_file = 1");
    EXPECT_EQ(job(root).done, rootSum);
}

// An offset is a total and not an increment, so b gets 5 + 60 = 65 and not 75. One flush without a
// clock step is enough: offsets are not held to one write a second as progress is.
TEST_F(TaskDaoTreeTest, ALaterOffsetForTheSameJobReplacesTheEarlierOne)
{
    // The first offset goes out at once; the two for b1 wait in the queue behind it.
    dao().preparedJob(b2, 5);
    dao().preparedJob(b1, 10);
    dao().preparedJob(b1, 60);
    flush();

    EXPECT_EQ(job(b1).done, 60);
    EXPECT_EQ(job(b2).done, 5);
    EXPECT_EQ(job(b).done, 65);
}

// b1 is already running, so its offset of 120 is refused and must not reach the folders either. b2
// is still waiting, and its 7 goes through.
TEST_F(TaskDaoTreeTest, AnOutcomeForAJobTakenUpMovesNoFolder)
{
    setColumns(b1, R"("i_status" = 5)");
    dao().preparedJob(b1, 120);
    dao().preparedJob(b2, 7);
    flush();
    EXPECT_EQ(job(b1).done, 0);
    EXPECT_EQ(job(b).done, 7);
    EXPECT_EQ(job(root).done, 7);

    EXPECT_EQ(valueOf(await(dao().completeWaitingJob(b1))), 0);
    // aFile goes from 0 to its size of 200, which A and root add to the 7 of b2.
    EXPECT_EQ(valueOf(await(dao().completeWaitingJob(aFile))), 1);
    EXPECT_EQ(job(a).done, 7 + 200);
    EXPECT_EQ(job(root).done, 7 + 200);
}

// The report for b1 starts the one-second wait, so the one for b2 is still queued when b2 is
// deleted. Written afterwards, its 99 would raise B and root for a file that is gone.
TEST_F(TaskDaoTreeTest, AReportForADeletedJobIsDropped)
{
    dao().updateJobProgress({b1, 10, 10, 300});
    flush();
    dao().updateJobProgress({b2, 99, 99, 400});
    expectOk(await(dao().deleteJob({b2})));
    clock.advance(1s);
    flush();

    EXPECT_EQ(job(b).done, 10);
    EXPECT_EQ(job(root).done, 10);
}

// b1 already has 100 of its 300 bytes, so its completion must add the missing 200 to the folders
// and not the whole size.
TEST_F(TaskDaoTreeTest, CompletionsFillTheFoldersAndArePooledWhileAWriteRuns)
{
    dao().updateJobProgress({b1, 100, 100, 300});
    flush();

    // Three calls in one turn: the first write takes the first call, the other two go out together.
    auto first = dao().completeJobs({b1});
    // Names b1 a second time, and an id that does not exist. A job already complete is counted in
    // the result and an unknown id is not, hence 2 for three ids.
    auto second = dao().completeJobs({b2, b1, 424242});
    auto third = dao().completeJob(b2);
    EXPECT_EQ(valueOf(await(std::move(first))), 1);
    EXPECT_EQ(valueOf(await(std::move(second))), 2);
    EXPECT_EQ(valueOf(await(std::move(third))), 1);
    EXPECT_EQ(valueOf(await(dao().completeJobs({}))), 0);

    for (const qint64 file : {b1, b2}) {
        EXPECT_EQ(job(file).iStatus, TaskletStatus::complete);
        EXPECT_EQ(job(file).done, job(file).size);
    }
    // Both files were named twice, yet B gains each once: 300 + 400 = 700. A and root stop there
    // because aFile and rootFile are not complete.
    EXPECT_EQ(job(b).done, job(b).size);
    EXPECT_EQ(job(a).done, 700);
    EXPECT_EQ(job(root).done, 700);

    // A report still pending when the job completed does not take its done back.
    dao().updateJobProgress({b1, 5, 250, 300});
    clock.advance(1s);
    flush();
    // Taking the reported 250 would pull b1 back by 50 and B down to 650.
    EXPECT_EQ(job(b1).done, 300);
    EXPECT_EQ(job(b).done, 700);
}

// The services' writes by id reach the signed-in user's jobs only, and one file's completion
// moves exactly the folders above it.
TEST_F(TaskDaoTreeTest, OnlyTheSignedInUsersJobsAreTakenUpOrCompleted)
{
    const std::string ownerOfTree
        = R"(UPDATE task SET user_id = ? WHERE id = (SELECT task_id FROM job WHERE id = )" + std::to_string(root) + ")";
    expectOk(execute(
        R"(INSERT INTO "user" ("uniq_nas_sn_uname_create_time", "current", "user_info") VALUES ('x', 0, '{}'))"));
    // The row just added has the highest id. It is stored with current 0, so the signed-in user
    // stays the same.
    const qint64 otherUser = integerOf("SELECT max(id) FROM user");
    expectOk(execute(ownerOfTree, {otherUser}));

    EXPECT_EQ(valueOf(await(dao().claimJob(b2))), 0);
    EXPECT_EQ(valueOf(await(dao().runJob(aFile))), 0);
    EXPECT_EQ(valueOf(await(dao().completeJob(b1))), 0);
    EXPECT_EQ(valueOf(await(dao().completeWaitingJob(rootFile))), 0);
    for (const qint64 id : {b1, b2, aFile, rootFile}) {
        EXPECT_EQ(job(id).iStatus, TaskletStatus::waiting) << id;
    }
    for (const qint64 above : {b, a, root}) {
        EXPECT_EQ(job(above).done, 0) << above;
    }

    // With the tree given back, claimJob and completeJob on b2 succeed, which shows that the owner
    // was what held the claim off before.
    expectOk(execute(ownerOfTree, {userId}));
    EXPECT_EQ(valueOf(await(dao().claimJob(b2))), 1);
    EXPECT_EQ(job(b2).iStatus, TaskletStatus::running);
    EXPECT_EQ(valueOf(await(dao().completeJob(b2))), 1);
    EXPECT_EQ(job(b2).done, 400);
    EXPECT_EQ(job(b).done, 400);
    EXPECT_EQ(job(a).done, 400);
    EXPECT_EQ(job(root).done, 400);
    // A still lacks 500 of its 900 bytes; adding those to root would count bytes that no file has.
    EXPECT_EQ(valueOf(await(dao().completeJob(a))), 1) << "a folder completes without moving a folder";
    EXPECT_EQ(job(root).done, 400);
}

// A check reads a job waiting and writes its outcome later: only a job still waiting takes it.
TEST_F(TaskDaoTest, ACheckOutcomeReachesOnlyAJobStillWaiting)
{
    struct Case {
        const char* name;
        qint64 engineCode;
        bool written;
    };
    // Code 0 alone takes an outcome. Code 1 also reads as waiting through the enum, so the
    // condition has to be on the raw code.
    const Case cases[] = {
        {"waiting", 0, true}, {"prepared", 1, false}, {"sent", 2, false}, {"running", 5, false}, {"complete", 15, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 prepared = createTask(JobAction::upload, QStringLiteral("p"), true, 10);
        const qint64 refused = createTask(JobAction::upload, QStringLiteral("r"), true, 10);
        const qint64 skipped = createTask(JobAction::upload, QStringLiteral("s"), true, 10);
        const std::string engine = R"("i_status" = )" + std::to_string(c.engineCode);
        for (const qint64 id : {prepared, refused, skipped}) {
            setColumns(id, engine);
        }

        dao().preparedJob(prepared, 4);
        settle();
        EXPECT_EQ(valueOf(await(dao().errorWaitingJob(refused, TaskError::targetExists))), c.written ? 1 : 0);
        EXPECT_EQ(valueOf(await(dao().completeWaitingJob(skipped))), c.written ? 1 : 0);

        const auto engineOf = [this](qint64 id) { return integerOf("SELECT i_status FROM job WHERE id = " + std::to_string(id)); };
        EXPECT_EQ(engineOf(prepared), c.written ? 1 : c.engineCode);
        // In the prepared case the code is 1 whether or not the offset was written; done, 4 or 0,
        // tells the two apart.
        EXPECT_EQ(job(prepared).done, c.written ? 4 : 0);
        EXPECT_EQ(detail(refused).needConfirm(), c.written);
        // The error leaves i_status as it was and shows through needConfirm instead.
        EXPECT_EQ(engineOf(refused), c.engineCode);
        EXPECT_EQ(engineOf(skipped), c.written ? 15 : c.engineCode);
        EXPECT_EQ(job(skipped).done, c.written ? 10 : 0);
    }
    EXPECT_EQ(valueOf(await(dao().completeWaitingJob(424242))), 0);
    EXPECT_EQ(valueOf(await(dao().errorWaitingJob(424242, TaskError::targetExists))), 0);
}

// sentJob stores code 2 and runJob code 5. The reset takes both back to 0, but for the jobs of the
// given action alone, so the running download keeps its 5.
TEST_F(TaskDaoTest, EngineStatesAndResets)
{
    const qint64 upload = createTask(JobAction::upload, QStringLiteral("u"), true, 1);
    const qint64 download = createTask(JobAction::download, QStringLiteral("d"), true, 1);
    EXPECT_EQ(valueOf(await(dao().sentJob(upload))), 1);
    EXPECT_EQ(valueOf(await(dao().runJob(download))), 1);
    EXPECT_EQ(integerOf("SELECT i_status FROM job WHERE id = " + std::to_string(upload)), 2);
    EXPECT_EQ(job(download).iStatus, TaskletStatus::running);
    EXPECT_EQ(valueOf(await(dao().runJob(424242))), 0);

    // Another user's upload is reset as well; complete and download jobs are not.
    const qint64 otherUsers = createTask(JobAction::upload, QStringLiteral("o"), true, 1);
    expectOk(execute(
        R"(INSERT INTO "user" ("uniq_nas_sn_uname_create_time", "current", "user_info") VALUES ('x', 0, '{}'))"));
    expectOk(execute(
        R"(UPDATE task SET user_id = (SELECT max(id) FROM user) WHERE id = (SELECT task_id FROM job WHERE id = ?))",
        {otherUsers}));
    setColumns(otherUsers, R"("i_status" = 5, "done" = 7)");
    const qint64 finished = createTask(JobAction::upload, QStringLiteral("f"), true, 1);
    setColumns(finished, R"("i_status" = 15)");

    // The two are upload with code 2 and otherUsers with code 5. Unlike claims and completions,
    // the reset does not look at who is signed in.
    EXPECT_EQ(valueOf(await(dao().resetRunningJobs(JobAction::upload))), 2);

    EXPECT_EQ(integerOf("SELECT i_status FROM job WHERE id = " + std::to_string(upload)), 0);
    EXPECT_EQ(integerOf("SELECT i_status FROM job WHERE id = " + std::to_string(otherUsers)), 0);
    // The reset keeps the bytes already done.
    EXPECT_EQ(integerOf("SELECT done FROM job WHERE id = " + std::to_string(otherUsers)), 7);
    EXPECT_EQ(integerOf("SELECT i_status FROM job WHERE id = " + std::to_string(finished)), 15);
    EXPECT_EQ(job(download).iStatus, TaskletStatus::running);
}

// A running job shows as paused once errorJob has stored the reason. A complete job also takes the
// reason and counts as changed, but goes on reading as complete; a cancelled one stays as it was
// and gives 0.
TEST_F(TaskDaoTest, AnErrorPausesTheJobWithItsReasonUnlessFinishedOrCancelled)
{
    struct Case {
        const char* name;
        std::string columns;
        TaskletStatus shown;
        qint64 changed;
    };
    const Case cases[] = {
        {"running", R"("i_status" = 5)", TaskletStatus::pause, 1},
        {"complete", R"("i_status" = 15)", TaskletStatus::complete, 1},
        {"cancelled", R"("m_status" = 10)", TaskletStatus::cancel, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = createTask(JobAction::upload, QStringLiteral("f"), true, 1);
        setColumns(id, c.columns);
        EXPECT_EQ(valueOf(await(dao().errorJob(id, TaskError::targetExists))), c.changed);
        const JobDetail after = detail(id);
        EXPECT_EQ(after.rStatus(), c.shown);
        EXPECT_EQ(after.needConfirm(), c.changed == 1);
    }
}

// One of the four jobs matches: finished is complete, download has the other action, and
// otherUsers belongs to a second user. The match has code 2, so an upload need not be at 5 to be
// paused.
TEST_F(TaskDaoTest, ADiskFullPausesOnlyTheSignedInUsersUnfinishedUploads)
{
    const qint64 running = createTask(JobAction::upload, QStringLiteral("a"), true, 1);
    setColumns(running, R"("i_status" = 2)");
    const qint64 finished = createTask(JobAction::upload, QStringLiteral("b"), true, 1);
    setColumns(finished, R"("i_status" = 15)");
    const qint64 download = createTask(JobAction::download, QStringLiteral("c"), true, 1);
    const qint64 otherUsers = createTask(JobAction::upload, QStringLiteral("d"), true, 1);
    expectOk(execute(
        R"(INSERT INTO "user" ("uniq_nas_sn_uname_create_time", "current", "user_info") VALUES ('x', 0, '{}'))"));
    expectOk(execute(
        R"(UPDATE task SET user_id = (SELECT max(id) FROM user) WHERE id = (SELECT task_id FROM job WHERE id = ?))",
        {otherUsers}));

    EXPECT_EQ(valueOf(await(dao().errorAllJobs(TaskError::diskNoSpaceError))), 1);

    EXPECT_EQ(detail(running).rStatus(), TaskletStatus::pause);
    EXPECT_EQ(detail(running).error(), TaskError::diskNoSpaceError);
    EXPECT_EQ(detail(finished).rStatus(), TaskletStatus::complete);
    EXPECT_EQ(detail(download).rStatus(), TaskletStatus::waiting);
    EXPECT_EQ(detail(otherUsers).rStatus(), TaskletStatus::waiting);
}

} // namespace
