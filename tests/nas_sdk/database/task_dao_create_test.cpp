/*
 * Tests how tasks are created and folders expanded: a request becomes a task row with one root
 * job, and appendTask() later adds a folder's entries as jobs below it. The tests follow what this
 * does to the rows, namely the ancestry in job_reference, the sums in the folders above, and the
 * status and duplication handed down to children. Input that breaks a rule must give an error and
 * add no job, so those tests count rows after the failed call.
 */
#include "task_dao_test_support.h"

#include <vector>

namespace {

using namespace task_dao_test;

TEST_F(TaskDaoTest, CreateTaskWritesOneTaskWithOneRootJobPerRequest)
{
    // An empty list of requests is a success that writes nothing.
    expectOk(await(dao().createTask({})));
    EXPECT_EQ(count(R"(FROM "task")"), 0);

    clock.advance(std::chrono::milliseconds(900)); // update_ts keeps whole seconds
    expectOk(await(dao().createTask({
        TaskCreate(JobAction::upload, QStringLiteral("/Photos"), DuplicateOperation::skip, true,
            QStringLiteral("a.jpg"), 120, QStringLiteral("/home/me/Pictures")),
        TaskCreate(JobAction::download, QStringLiteral("/home/me/Downloads"), DuplicateOperation::override, false,
            QStringLiteral("Music"), 4096, QStringLiteral("/share"), QStringLiteral("bob")),
    })));

    // Empty arguments filter nothing out here: both tasks come back.
    const auto tasks = valueOf(await(dao().getTaskList({}, {})));
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(count(R"(FROM "job")"), 2);
    // A root job has no folder above it, so it needs no reference until it is expanded.
    EXPECT_EQ(count(R"(FROM "job_reference")"), 0);
    const JobDetail& upload = tasks[1]; // same update_ts: the newer id comes first
    const JobDetail& download = tasks[0];
    EXPECT_EQ(upload.task.src, QStringLiteral("/home/me/Pictures"));
    EXPECT_EQ(upload.task.dst, QStringLiteral("/Photos"));
    EXPECT_EQ(upload.task.uname, QString());
    EXPECT_EQ(upload.task.type, JobType::normal);
    EXPECT_EQ(upload.task.action, JobAction::upload);
    EXPECT_EQ(upload.task.userId, userId);
    EXPECT_EQ(upload.task.duplication, DuplicateOperation::skip);
    EXPECT_EQ(upload.job.taskId, upload.task.id);
    EXPECT_EQ(upload.job.name, QStringLiteral("a.jpg"));
    EXPECT_TRUE(upload.job.isFile);
    EXPECT_EQ(upload.job.size, 120);
    EXPECT_EQ(upload.job.duplication, DuplicateOperation::skip);
    EXPECT_EQ(upload.job.iStatus, TaskletStatus::waiting);
    EXPECT_EQ(upload.job.mStatus, TaskletStatus::waiting);
    EXPECT_EQ(upload.job.done, 0);
    EXPECT_EQ(upload.job.speed, 0);
    EXPECT_EQ(upload.job.errMsg, QString());
    // The 900 ms the clock was moved on leave no trace: the fraction is cut off, not rounded up to
    // the next second.
    EXPECT_EQ(upload.job.updateTs, QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0)));
    // Both paths join the task's folder on that side with the job's name, so the name is stored
    // once and holds for source and target.
    EXPECT_EQ(upload.src(), QStringLiteral("/home/me/Pictures/a.jpg"));
    EXPECT_EQ(upload.dst(), QStringLiteral("/Photos/a.jpg"));
    EXPECT_EQ(download.task.uname, QStringLiteral("bob"));
    EXPECT_FALSE(download.job.isFile);
    EXPECT_EQ(download.job.size, 4096);
    EXPECT_EQ(download.src(), QStringLiteral("/share/Music"));
    EXPECT_EQ(download.dst(), QStringLiteral("/home/me/Downloads/Music"));
}

TEST_F(TaskDaoTest, CreateTaskWithoutASignedInUserWritesNothing)
{
    ASSERT_TRUE(await(database().userDao().logout()).ok());

    // The call reports success although nothing is stored. A caller can't tell from the result
    // that no user was signed in.
    expectOk(await(dao().createTask({TaskCreate(JobAction::upload, QStringLiteral("/d"), DuplicateOperation::override,
        true, QStringLiteral("a"), 1, QStringLiteral("/s"))})));

    EXPECT_EQ(valueOf(await(dao().getUserId())), std::nullopt);
    EXPECT_EQ(count(R"(FROM "task")"), 0);
    EXPECT_EQ(count(R"(FROM "job")"), 0);
}

TEST_F(TaskDaoTest, ExpandingFoldersKeepsAncestryAndSizes)
{
    const qint64 a = createFolder(QStringLiteral("A"));
    const auto first = expand(a, {{QStringLiteral("A/f.txt"), true, 10}, {QStringLiteral("A/B"), false, 0}});
    const qint64 file = first[0];
    const qint64 b = first[1];

    // The folder B counts as 0 until it is expanded itself, so A has just the 10 bytes of f.txt.
    // For a folder, complete in iStatus means that its entries have been added, not that their
    // data has been transferred.
    EXPECT_EQ(job(a).size, 10);
    EXPECT_EQ(job(a).iStatus, TaskletStatus::complete);
    EXPECT_EQ(references(), (std::vector<JobReferenceData> {{a, file, 1}, {a, b, 1}}));

    const auto second = expand(b, {{QStringLiteral("A/B/x"), true, 5}, {QStringLiteral("A/B/y"), true, 15}});

    EXPECT_EQ(job(b).size, 20);
    EXPECT_EQ(job(b).iStatus, TaskletStatus::complete);
    // The 5 + 15 bytes found in B also reach A: 10 + 20 = 30.
    EXPECT_EQ(job(a).size, 30);
    // A new job gets one reference for every folder above it, with the level counting the steps
    // down. For x these are (a, x, 2) and (b, x, 1), so everything below a folder can be found
    // without walking the tree.
    EXPECT_EQ(references(),
        (std::vector<JobReferenceData> {
            {a, file, 1}, {a, b, 1}, {a, second[0], 2}, {a, second[1], 2}, {b, second[0], 1}, {b, second[1], 1}}));
    const JobData x = job(second[0]);
    EXPECT_EQ(x.taskId, job(a).taskId);
    EXPECT_EQ(x.name, QStringLiteral("A/B/x"));
    EXPECT_EQ(x.iStatus, TaskletStatus::waiting);
    EXPECT_EQ(x.updateTs, clock.now());
}

TEST_F(TaskDaoTest, ExpandingWithNoEntriesCompletesTheFolderAndLeavesAncestorsAlone)
{
    const qint64 root = createTask(JobAction::download, QStringLiteral("A"), false, 999);
    const qint64 sub = expand(root, {{QStringLiteral("A/B"), false, 0}, {QStringLiteral("A/c"), true, 7}})[0];

    // Nothing is added to any sum, but the folder must still become complete, or it would stay
    // waiting for an expansion that has already taken place.
    expand(sub, {});

    EXPECT_EQ(job(sub).size, 0);
    EXPECT_EQ(job(sub).iStatus, TaskletStatus::complete);
    EXPECT_EQ(job(root).size, 7); // the device's listed size was replaced by the expansion
}

// A child has two kinds of state: m_status and duplication come from the folder, while iStatus,
// done and errMsg are kept as the caller gave them.
TEST_F(TaskDaoTest, ChildrenTakeTheFoldersUserStatusDuplicationAndTheirOwnEngineState)
{
    struct Case {
        const char* name;
        TaskletStatus folderStatus;
    };
    const Case cases[]
        = {{"waiting", TaskletStatus::waiting}, {"pause", TaskletStatus::pause}, {"cancel", TaskletStatus::cancel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 dir = createFolder(QStringLiteral("F"));
        // Written straight to the row, so that the folder is already paused or cancelled when its
        // children arrive.
        setColumns(dir, R"("duplication" = 1, "m_status" = )" + std::to_string(taskletStatusCode(c.folderStatus)));
        JobCompanion done = JobCompanion::insert(QStringLiteral("F/done"), true, 8);
        done.iStatus = TaskletStatus::complete;
        done.done = 8;
        done.errMsg = QStringLiteral("none");
        expectOk(await(dao().appendTask(detail(dir), {JobCompanion::insert(QStringLiteral("F/new"), true, 4), done})));

        const auto children = valueOf(await(dao().getSubTasksByJobId(dir, 10, 0, {})));
        ASSERT_EQ(children.size(), 2u);
        for (const JobDetail& child : children) {
            EXPECT_EQ(child.job.mStatus, c.folderStatus);
            EXPECT_EQ(child.job.duplication, DuplicateOperation::skip);
        }
        // The order of the two children is not relied on, so the finished one is picked by name.
        const JobData& given = children[0].job.name == QStringLiteral("F/done") ? children[0].job : children[1].job;
        EXPECT_EQ(given.iStatus, TaskletStatus::complete);
        EXPECT_EQ(given.done, 8);
        EXPECT_EQ(given.errMsg, QStringLiteral("none"));
        // The new file adds 0 and the finished one 8, without any progress call.
        EXPECT_EQ(job(dir).done, 8); // the dir counts the done bytes of its files
    }
}

TEST_F(TaskDaoTest, AChildWithoutASizeFailsTheWholeExpansion)
{
    const qint64 dir = createFolder(QStringLiteral("F"));
    // Built by hand rather than with insert(), which takes a size, so that the size stays unset.
    JobCompanion sizeless;
    sizeless.name = QStringLiteral("F/b");
    sizeless.isFile = true;

    const auto result
        = await(dao().appendTask(detail(dir), {JobCompanion::insert(QStringLiteral("F/a"), true, 1), sizeless}));

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, DatabaseError::Kind::invalidData);
    // The one job left is the folder itself. The valid entry F/a came first in the list and must
    // not be stored either, and the folder stays waiting, so it can be expanded again.
    EXPECT_EQ(count(R"(FROM "job")"), 1);
    EXPECT_EQ(job(dir).iStatus, TaskletStatus::waiting);
}

// Fix: names sent by the device never lead a download outside the dir the user chose.
TEST_F(TaskDaoTest, ADownloadNameLeadingOutsideItsFolderIsRefused)
{
    // The names are an absolute path, one that climbs out from the middle, the bare parent folder,
    // an empty name, the folder itself, and one with a zero character inside. The last is given
    // its length, 5, because the zero would otherwise end the string after A/b.
    const QString hostile[] = {QStringLiteral("/etc/passwd"), QStringLiteral("A/../../.bashrc"), QStringLiteral(".."),
        QStringLiteral(""), QStringLiteral("."), QString::fromUtf16(u"A/b\0c", 5)};
    for (const QString& name : hostile) {
        SCOPED_TRACE(name.toStdString());
        const auto created
            = await(dao().createTask({TaskCreate(JobAction::download, QStringLiteral("/home/me/Downloads"),
                DuplicateOperation::override, true, name, 1, QStringLiteral("/share"))}));
        ASSERT_FALSE(created.ok());
        EXPECT_EQ(created.error().kind, DatabaseError::Kind::invalidData);
        EXPECT_EQ(count(R"(FROM "task")"), 0);
    }

    // The second half needs a folder with an acceptable name, since the same names are now tried
    // as entries of an expansion instead of as root jobs.
    const qint64 dir = createTask(JobAction::download, QStringLiteral("A"), false, 0);
    for (const QString& name : hostile) {
        SCOPED_TRACE(name.toStdString());
        // The acceptable entry stands first, so the check has to cover the whole list before any
        // job is kept.
        const auto expanded = await(dao().appendTask(detail(dir),
            {JobCompanion::insert(QStringLiteral("A/fine"), true, 3), JobCompanion::insert(name, true, 4)}));
        ASSERT_FALSE(expanded.ok());
        EXPECT_EQ(expanded.error().kind, DatabaseError::Kind::invalidData);
        EXPECT_EQ(count(R"(FROM "job")"), 1); // not even the harmless sibling
        const JobDetail refused = detail(dir);
        // The refusal leaves a mark on the folder even though the call fails and adds no job: it
        // is paused with an error, which a user can see and act on.
        EXPECT_EQ(refused.job.mStatus, TaskletStatus::pause);
        EXPECT_EQ(refused.error(), TaskError::sourceAccessError);
        EXPECT_EQ(refused.job.iStatus, TaskletStatus::waiting); // not picked again as a waiting dir
    }
}

} // namespace
