// The transfer queue at the scale of big downloads: 10,000, 100,000 and 300,000 jobs.
//
// First a running task of 10,000 files; the status queries the pages and the badge watch make
// (the watched count of unfinished jobs, the first page of getTaskList, getTaskStatus) are
// timed with and without the per-task status index. Then a task of 100,000 files in 100 folders
// is built through the path the folder download service takes (createTask, then one
// appendTask per folder); its progress, pause, resume and pages are timed, it is marked
// finished, and the status queries are timed again at 110,000 jobs; two more such finished
// tasks bring the queue to 310,000 jobs for the last round. At the end the big task is deleted,
// and on a second file of the same schema the same rows (jobs and ancestry) are inserted with
// one prepared statement per table in one transaction, the floor that no expansion can beat,
// and the expansion's ratio to it is printed.
//
// Every statement goes through the database worker, as in the application; the progress
// writer runs on a manual clock so that its one-second pacing does not count.
#include "nas_sdk/database/database_file.h"
#include "nas_sdk/database/database_worker.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/sqlite_connection.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/log/log_impl.h"
#include "tests/support/manual_clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

// The big task has 1 root, 100 folders and 100 x 1000 files, so 100,101 jobs. bareInsertAndDelete
// loops over the same two constants, so a tree handed to it must have been built with the default
// number of folders.
constexpr int folderCount = 100;
constexpr int filesPerFolder = 1000;
// How many files report progress in the one flush that is timed, spread over the whole big task.
constexpr int runningFiles = 1000;

// Steady never runs backwards, so the difference cannot be negative. The fraction of a millisecond
// is kept, which the short status queries need.
double millisecondsSince(Steady::time_point start)
{
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// Blocks the caller until the task is done, while waitFor keeps this thread's event loop turning,
// so that code written as coroutines can be timed from plain functions.
template <class T> T await(QCoro::Task<T> task)
{
    // The result travels in a std::optional, which can be default-constructed even where T cannot.
    // The task is a parameter and not a capture: parameters live in the coroutine's own frame,
    // while the closure object is gone at the end of this statement, before the coroutine is
    // waited for.
    auto held = [](QCoro::Task<T> inner) -> QCoro::Task<std::optional<T>> { co_return co_await std::move(inner); }(
                                             std::move(task));
    return *QCoro::waitFor(held);
}

// Ends the program with code 1 at the first error, so no figure is printed for a step that failed.
// `what` names the step in the message. The result is taken by value so that its content can be
// moved out.
template <class T> T valueOf(DbResult<T> result, const char* what)
{
    if (!result.ok()) {
        std::fprintf(stderr, "%s failed: %s\n", what, qPrintable(result.error().toString()));
        std::exit(1);
    }
    return std::move(result).value();
}

// The counterpart of valueOf for steps that give no value; it ends the program in the same way.
void check(const DbResult<void>& result, const char* what)
{
    if (!result.ok()) {
        std::fprintf(stderr, "%s failed: %s\n", what, qPrintable(result.error().toString()));
        std::exit(1);
    }
}

// A round trip to the database worker: every transaction sent before it has committed.
void roundTrip()
{
    check(await(database().transaction([](DatabaseSession& session) {
        return session.custom(SqlCommand {"SELECT 1", {}});
    })),
        "round trip");
    // Handles what has been posted to this thread by the time the transaction is back, before the
    // caller goes on.
    QCoreApplication::processEvents();
}

// Runs a query whose answer is one integer in the first column. The text also serves as the step's
// name if it fails. The pointer stays valid for the worker because the call waits for the read to
// end.
qint64 integerOf(const char* sql)
{
    return valueOf(await(database().read([sql](DatabaseSession& session) -> DbResult<qint64> {
        // Stays 0 if the query gives no row; with several rows the last one would win.
        qint64 value = 0;
        auto selected = session.select(SqlCommand {sql, {}}, [&value](const SqliteStatement& row) -> DbResult<void> {
            value = row.columnInt64(0);
            return {};
        });
        if (!selected) {
            return std::move(selected).error();
        }
        return value;
    })),
        sql);
}

void print(const char* step, double milliseconds)
{
    std::printf("%-58s %9.1f ms\n", step, milliseconds);
}

// The ids of a built task. Files are stored folder after folder, so file 5 of folder 2 is at index
// 2 * 1000 + 5 = 2005; bareInsertAndDelete relies on that order.
struct Tree {
    qint64 root = 0;
    std::vector<qint64> folders;
    std::vector<qint64> files;
};

// Sizes run from 1000 to 5999 and depend only on the position: folder 7, file 250 gives 7250 %
// 5000 = 2250, so 3250. That is how the bare insert can write the same sizes without reading them
// back.
qint64 sizeOf(int folder, int file)
{
    return 1000 + (folder * filesPerFolder + file) % 5000;
}

// Creates one task and fills it level by level: root, then folders, then the files of each folder.
// `slowestFolder` is only ever raised, so the caller sets its starting value and can carry it over
// several calls.
Tree buildTree(TaskDao& dao, double& slowestFolder, int folders = folderCount)
{
    Tree tree;
    check(await(dao.createTask({TaskCreate(JobAction::download, QStringLiteral("/tmp/downloads"),
              DuplicateOperation::override, false, QStringLiteral("Big"), 0, QStringLiteral("/share"))})),
        "createTask");
    // createTask's answer is only checked for success, so the root's id is read back as the
    // highest one. This holds only while nothing else adds jobs in between.
    tree.root = integerOf(R"(SELECT max("id") FROM "job")");
    std::vector<JobCompanion> folderJobs;
    for (int folder = 0; folder < folders; ++folder) {
        folderJobs.push_back(JobCompanion::insert(QStringLiteral("Big/folder %1").arg(folder), false, 0));
    }
    // appendTask wants the parent's full row and not its id, hence the read before each append.
    auto root = valueOf(await(dao.getJobById(tree.root)), "getJobById");
    check(await(dao.appendTask(*root, folderJobs)), "appendTask of the folders");
    for (int folder = 0; folder < folders; ++folder) {
        // Takes the ids to follow the root without gaps, in the order of the list: with root 1 the
        // folders are 2 to 101. Another writer, or another order of insertion in appendTask, would
        // break this.
        tree.folders.push_back(tree.root + 1 + folder);
    }
    for (int folder = 0; folder < folders; ++folder) {
        std::vector<JobCompanion> files;
        files.reserve(filesPerFolder);
        for (int file = 0; file < filesPerFolder; ++file) {
            files.push_back(JobCompanion::insert(
                QStringLiteral("Big/folder %1/IMG_%2.jpg").arg(folder).arg(file), true, sizeOf(folder, file)));
        }
        // Read before the append, since the new files start right after the highest id so far. It
        // also stands before the clock starts, so this query and the parent's read stay out of the
        // slowest folder's time, though not out of the time of the whole build.
        const qint64 first = integerOf(R"(SELECT max("id") FROM "job")") + 1;
        auto parent = valueOf(await(dao.getJobById(tree.folders[static_cast<std::size_t>(folder)])), "getJobById");
        const auto start = Steady::now();
        check(await(dao.appendTask(*parent, files)), "appendTask of the files");
        slowestFolder = std::max(slowestFolder, millisecondsSince(start));
        for (int file = 0; file < filesPerFolder; ++file) {
            tree.files.push_back(first + file);
        }
    }
    return tree;
}

struct BareFigures {
    double insert = 0;
    double remove = 0;
};

// The same rows, one prepared statement per table, one transaction, on a file of its own; then
// the same rows deleted with two plain statements (ancestry rows, then jobs).
BareFigures bareInsertAndDelete(const QString& path, const Tree& tree)
{
    // A new file next to the worker's database, opened directly, so that neither the worker nor
    // the DAO has a part in these times.
    auto opened = DatabaseFile::open(path);
    if (!opened.ok()) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(opened.error().toString()));
        std::exit(1);
    }
    // Only a reference: the connection lives in `opened`, which therefore has to stay until the
    // end of the function.
    SqliteConnection& connection = opened.value();
    auto run = [](SqliteResult<void> result) {
        if (!result.ok()) {
            std::fprintf(stderr, "bare insert failed: %s\n", qPrintable(result.error().toString()));
            std::exit(1);
        }
    };
    // The parent rows come first and outside the timing. In a new file each gets id 1, the number
    // written out as the task's user, in the job insert and in the delete below.
    run(connection.execute(
        R"(INSERT INTO "user" ("uniq_nas_sn_uname_create_time", "current", "user_info") VALUES ('k', 1, '{}');)"
        R"(INSERT INTO "task" ("src", "dst", "type", "action", "user_id", "duplication"))"
        R"( VALUES ('/share', '/tmp', 0, 1, 1, 0);)"));
    const auto start = Steady::now();
    // One transaction for all 300,201 rows (100,101 jobs and 200,100 links), so the cost of a
    // commit is paid once. IMMEDIATE takes the write lock at the start and not at the first
    // insert.
    run(connection.execute("BEGIN IMMEDIATE"));
    // The id is bound and not left to SQLite, so the rows carry the ids of the tree. The four
    // placeholders are id, name, is_file and size, the order in which insertJob binds them; the
    // other columns are constants.
    auto job
        = connection.prepare(R"(INSERT INTO "job" ("id", "task_id", "name", "is_file", "duplication", "update_ts",)"
                             R"( "i_status", "m_status", "size", "done", "speed", "err_msg"))"
                             R"( VALUES (?, 1, ?, ?, 0, 1700000000, 0, 0, ?, 0, 0, ''))");
    auto link = connection.prepare(R"(INSERT INTO "job_reference" ("parent", "child", "level") VALUES (?, ?, ?))");
    if (!job.ok() || !link.ok()) {
        std::fprintf(stderr, "prepare failed\n");
        std::exit(1);
    }
    auto insertJob = [&](qint64 id, const QString& name, bool isFile, qint64 size) {
        run(job->bindAll(std::vector<SqlValue> {id, name, isFile, size}));
        run(job->run());
        // SQLite refuses new bindings on a statement that has run and has not been reset, so the
        // next row depends on this.
        job->reset();
    };
    // One row for each pair of ancestor and descendant; `level` is the distance between them, 1
    // for a direct parent.
    auto insertLink = [&](qint64 parent, qint64 child, qint64 level) {
        run(link->bindAll(std::vector<SqlValue> {parent, child, level}));
        run(link->run());
        link->reset();
    };
    insertJob(tree.root, QStringLiteral("Big"), false, 0);
    for (int folder = 0; folder < folderCount; ++folder) {
        const qint64 folderId = tree.folders[static_cast<std::size_t>(folder)];
        insertJob(folderId, QStringLiteral("Big/folder %1").arg(folder), false, 0);
        insertLink(tree.root, folderId, 1);
    }
    for (int folder = 0; folder < folderCount; ++folder) {
        const qint64 folderId = tree.folders[static_cast<std::size_t>(folder)];
        for (int file = 0; file < filesPerFolder; ++file) {
            const qint64 id = tree.files[static_cast<std::size_t>(folder * filesPerFolder + file)];
            insertJob(id, QStringLiteral("Big/folder %1/IMG_%2.jpg").arg(folder).arg(file), true, sizeOf(folder, file));
            // Each file has two ancestors, the root two levels up and its folder one level up,
            // which makes 200,000 links for the files on top of the 100 for the folders.
            insertLink(tree.root, id, 2);
            insertLink(folderId, id, 1);
        }
    }
    // Inside the timing, because the worker's transactions pay for their commits too.
    run(connection.execute("COMMIT"));
    BareFigures figures;
    figures.insert = millisecondsSince(start);
    const auto deleting = Steady::now();
    // The links have to go first: they are found through the task's jobs, and once those were
    // deleted the inner SELECT would give nothing and the links would stay behind.
    run(connection.execute(
        R"(BEGIN IMMEDIATE;)"
        R"( DELETE FROM "job_reference" WHERE "child" IN (SELECT "id" FROM "job" WHERE "task_id" = 1);)"
        R"( DELETE FROM "job" WHERE "task_id" = 1; COMMIT;)"));
    figures.remove = millisecondsSince(deleting);
    return figures;
}

// The median of `runs` timings of `body`, in milliseconds.
template <class Body> double medianMilliseconds(const Body& body, int runs = 7)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Steady::now();
        body();
        times.push_back(millisecondsSince(start));
    }
    // With 7 runs the result is element 3 of the sorted times, the fourth smallest, so up to three
    // slow runs, such as a first one with cold caches, cannot move it far. For an even number it
    // would be the upper of the two middle values.
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Sends one statement through the worker in a transaction of its own and waits for it, so the next
// step sees its effect.
void runSql(const std::string& sql)
{
    check(await(database().transaction([sql](DatabaseSession& session) {
        return session.custom(SqlCommand {sql, {}});
    })),
        sql.c_str());
}

// The status queries' costs at one size of the queue.
struct StatusFigures {
    double count = 0;
    double firstPage = 0;
    double status = 0;
};

StatusFigures statusFigures(TaskDao& dao)
{
    // The watch's own query, as it runs after each commit.
    const char* const watchedCount = R"(SELECT count(*) FROM "job" JOIN "task" ON "task"."id" = "job"."task_id")"
                                     R"( WHERE "task"."user_id" = (SELECT "id" FROM "user" WHERE "current" = 1)"
                                     R"( LIMIT 1) AND "job"."r_status" < 8)";
    StatusFigures figures;
    // Each run waits for the worker's answer, so all three figures hold the trip between the
    // threads as well as the query.
    figures.count = medianMilliseconds([watchedCount] { integerOf(watchedCount); });
    figures.firstPage = medianMilliseconds(
        [&dao] { valueOf(await(dao.getTaskList({JobAction::download}, {}, 20, 0)), "getTaskList"); });
    figures.status = medianMilliseconds([&dao] { valueOf(await(dao.getTaskStatus()), "getTaskStatus"); });
    return figures;
}

// The status queries with the per-task status index and without it (dropped for the round and
// made again, as every opening does).
std::pair<StatusFigures, StatusFigures> statusRound(TaskDao& dao, const char* label)
{
    const qint64 jobs = integerOf(R"(SELECT count(*) FROM "job")");
    const qint64 unfinished = integerOf(R"(SELECT count(*) FROM "job" WHERE "r_status" < 8)");
    // Measured first, while the index is in place; the drop, the second measurement and the
    // rebuild follow in that order.
    const StatusFigures indexed = statusFigures(dao);
    runSql("DROP INDEX job_task_status");
    const StatusFigures scanning = statusFigures(dao);
    // Puts the index back before anything else runs; otherwise the later steps, and the next
    // round's figures with the index, would be measured without it.
    runSql("CREATE INDEX IF NOT EXISTS job_task_status ON job (task_id, r_status)");
    std::printf("%s: %lld jobs, %lld unfinished; median of 7, without the index -> with it\n", label,
        static_cast<long long>(jobs), static_cast<long long>(unfinished));
    std::printf("  %-40s %9.2f -> %9.2f ms\n", "watched count of unfinished jobs", scanning.count, indexed.count);
    std::printf("  %-40s %9.2f -> %9.2f ms\n", "getTaskList, first page", scanning.firstPage, indexed.firstPage);
    std::printf("  %-40s %9.2f -> %9.2f ms\n", "getTaskStatus", scanning.status, indexed.status);
    // Without the index first, with it second; main's ratios depend on this order.
    return {scanning, indexed};
}

// Takes the id of the root job, looks up its task and marks all of that task's jobs at once,
// folders and root included, with no pass through the DAO.
void markFinished(qint64 root)
{
    runSql(R"(UPDATE "job" SET "i_status" = 15 WHERE "task_id" = (SELECT "task_id" FROM "job" WHERE "id" = )"
        + std::to_string(root) + ")");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Declared early in main so that it is destroyed, and its files with it, only after the
    // objects below that work on them.
    QTemporaryDir folder;
    LogImpl::setRootForTesting(folder.filePath(QStringLiteral("logs")));
    WorkerContext uiWorker(QStringLiteral("main"), true);
    // Set before the first statement goes out, so that the run works on a file of its own in the
    // temporary folder.
    DatabaseWorker::setPath(folder.filePath(QStringLiteral("brontal/db.sqlite")));

    SdkUserInfo user;
    user.nasSN = QStringLiteral("SN-BENCH");
    user.uname = QStringLiteral("U1000");
    user.createTime = QStringLiteral("1700000000");
    // The watched count looks only at tasks of the current user, so a user has to be signed in
    // before any task is made.
    valueOf(await(database().userDao().login(user)), "login");

    ManualClock clock;
    double slowestFolder = 0;
    std::printf("Job tree of %d folders x %d files (%d jobs), through the database worker\n", folderCount,
        filesPerFolder, 1 + folderCount + folderCount * filesPerFolder);
    double expansion = 0;
    double deleteTime = 0;
    // Outside the block because the bare insert still needs the ids after the DAO is gone.
    Tree tree;
    {
        // The DAO gets the manual clock, which is declared before it and so outlives it. The block
        // ends its life before the bare figures are taken and the worker is shut down.
        TaskDao dao(database(), clock);
        double ignored = 0;
        const auto startRunning = Steady::now();
        // 10 folders of 1,000 files make 10,000 + 10 + 1 = 10,011 jobs. This task is never marked
        // finished: it is the steady unfinished part of the queue while finished jobs pile up
        // around it.
        const Tree runningTask = buildTree(dao, ignored, 10);
        print("createTask + appendTask of the running task (10,011 jobs)", millisecondsSince(startRunning));
        const auto small = statusRound(dao, "10k");
        static_cast<void>(runningTask);

        const auto start = Steady::now();
        tree = buildTree(dao, slowestFolder);
        expansion = millisecondsSince(start);
        print("createTask + appendTask of 100 folders and 100,000 files", expansion);
        print("  slowest appendTask of one folder (1,000 files)", slowestFolder);

        // One report first: the writer then waits out its second, and the next 1,000 go together.
        dao.updateJobProgress({tree.files.front(), 1, 1, 1});
        roundTrip();
        for (int index = 0; index < runningFiles; ++index) {
            // Spreads the reports evenly: index * 100,000 / 1,000 picks every hundredth file, from
            // 0 to 99,900. That is ten files in each of the 100 folders, so the flush has to bring
            // every folder up to date.
            const qint64 id = tree.files[static_cast<std::size_t>(index) * tree.files.size() / runningFiles];
            dao.updateJobProgress({id, 4096, 4096, 8192});
        }
        auto start2 = Steady::now();
        // Moves the writer's clock over its one-second wait by hand, so no real second is part of
        // the figure.
        clock.advance(std::chrono::seconds(1));
        // Each round lets this thread handle what has come due and then waits for the worker; the
        // repeats leave room for work that one round only sets off. All three trips are inside the
        // timing.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            roundTrip();
        }
        print("progress flush of 1,000 running files and their folders", millisecondsSince(start2));
        std::printf("    root done after the flush: %lld bytes\n",
            static_cast<long long>(valueOf(await(dao.getJobById(tree.root)), "getJobById")->job.done));

        start2 = Steady::now();
        // The root stands for the whole tree here. The pause comes first so that the following
        // start has paused rows to resume.
        const qint64 paused = valueOf(await(dao.pauseJob(tree.root)), "pauseJob");
        print("pauseJob of the root", millisecondsSince(start2));
        start2 = Steady::now();
        const qint64 resumed = valueOf(await(dao.startJob(tree.root)), "startJob");
        print("startJob of the root", millisecondsSince(start2));
        std::printf(
            "    rows paused %lld, resumed %lld\n", static_cast<long long>(paused), static_cast<long long>(resumed));

        start2 = Steady::now();
        const auto page = valueOf(await(dao.getTaskList({JobAction::download}, {}, 20, 0)), "getTaskList");
        print("getTaskList, first page", millisecondsSince(start2));
        start2 = Steady::now();
        const auto status = valueOf(await(dao.getTaskStatus()), "getTaskStatus");
        print("getTaskStatus", millisecondsSince(start2));
        start2 = Steady::now();
        const auto files = valueOf(await(dao.getSubTasksByJobId(tree.root, 50, 0, {})), "getSubTasksByJobId");
        print("getSubTasksByJobId of the root, first 50", millisecondsSince(start2));
        start2 = Steady::now();
        const auto next = valueOf(await(dao.getJob(JobAction::download, true, {TaskletStatus::waiting})), "getJob");
        print("getJob (the download service's next file)", millisecondsSince(start2));
        start2 = Steady::now();
        // Unlike the watched count in statusFigures, this one has no condition on the user and
        // counts over all tasks.
        const auto running = integerOf(
            R"(SELECT count(*) FROM "job" JOIN "task" ON "task"."id" = "job"."task_id" WHERE "job"."r_status" < 8)");
        print("watchRunningJob's count query", millisecondsSince(start2));
        // The results are printed so that a query that found nothing shows up beside its time; -1
        // stands for an empty page, a missing minStatus or no next file.
        std::printf(
            "    %zu task(s), minStatus %lld; %zu badge group(s); %zu sub-jobs; next file %lld; %lld unfinished\n",
            page.size(), static_cast<long long>(page.empty() ? -1 : page.front().minStatus.value_or(-1)), status.size(),
            files.size(), static_cast<long long>(next ? next->id() : -1), static_cast<long long>(running));

        // From here on only the small task is left unfinished, among 10,011 + 100,101 = 110,112
        // jobs.
        markFinished(tree.root);
        statusRound(dao, "110k");
        double more = 0;
        // Each further tree adds 100,101 jobs, which makes 310,314 in the end. Their build times
        // are not printed.
        markFinished(buildTree(dao, more).root);
        markFinished(buildTree(dao, more).root);
        const auto large = statusRound(dao, "310k");
        // `second` is the side with the index. A ratio near 1 means the cost does not follow the
        // finished jobs; one near 31 (310,314 / 10,011) means it grows with the whole queue.
        std::printf("310k / 10k with the index: count %.2f, first page %.2f, getTaskStatus %.2f\n",
            large.second.count / small.second.count, large.second.firstPage / small.second.firstPage,
            large.second.status / small.second.status);
        std::printf("310k / 10k without it:     count %.2f, first page %.2f, getTaskStatus %.2f\n",
            large.first.count / small.first.count, large.first.firstPage / small.first.firstPage,
            large.first.status / small.first.status);

        start2 = Steady::now();
        // Only the big tree goes, so 210,213 jobs should be left: the small task and the two later
        // trees.
        check(await(dao.deleteJob({tree.root})), "deleteJob");
        deleteTime = millisecondsSince(start2);
        print("deleteJob of the root", deleteTime);
        std::printf("    jobs left %lld (of the other tasks), references left %lld\n",
            static_cast<long long>(integerOf(R"(SELECT count(*) FROM "job")")),
            static_cast<long long>(integerOf(R"(SELECT count(*) FROM "job_reference")")));
        // Takes the clock well past the writer's pacing and waits for the worker once more before
        // the DAO is destroyed at the end of the block.
        clock.advance(std::chrono::seconds(2));
        roundTrip();
    }

    const BareFigures bare = bareInsertAndDelete(folder.filePath(QStringLiteral("bare.sqlite")), tree);
    print("bare: the same rows, one prepared statement per table", bare.insert);
    // 1.00 would be as fast as the floor. The upper figure covers all of buildTree, with its id
    // lookups and the making of the job lists.
    std::printf("expansion / bare: %.2f\n", expansion / bare.insert);
    print("bare: deleting those rows with two plain statements", bare.remove);
    std::printf("deleteJob / bare: %.2f\n", deleteTime / bare.remove);

    // The worker has to let go of the database before the temporary folder is removed at the end
    // of main.
    DatabaseWorker::shutDownForTesting();
    return 0;
}
