#pragma once

#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/job_detail.h"
#include "nas_sdk/database/job_query.h"
#include "nas_sdk/database/row_companions.h"
#include "nas_sdk/database/row_records.h"
#include "nas_sdk/database/task_create.h"
#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/transfer/job_enumerations.h"
#include "nas_sdk/transfer/send_progress_message.h"
#include "nas_sdk/transfer/task_error.h"
#include "nas_sdk/transfer/tasklet_status.h"

#include <QCoro/QCoroTask>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Clock;
class Executor;
class SharedDatabase;
struct TaskDaoBatches;

// One page of a task list read together with the list's count and the tabs' badge figures.
struct TaskListPage {
    std::vector<JobDetail> rows;
    qint64 total = 0;
    std::vector<TaskTotalStatus> figures;

    bool operator==(const TaskListPage&) const = default;
};

// What completeAndTakeJob wrote: whether the finished job was completed (0 or 1) and the job it
// took up next, if any.
struct CompletedAndTaken {
    qint64 completed = 0;
    std::optional<JobDetail> next;
};

// What completeAndClaimJob wrote: whether the finished job was completed (0 or 1) and whether
// the next one was claimed.
struct CompletedAndClaimed {
    qint64 completed = 0;
    bool claimed = false;
};

// The data-access object of the transfer queue: the tables task, job and job_reference. Pages
// write tasks and the user's controls, the transfer services take jobs up and write their state
// and progress back, and each side sees the other's writes through watched queries once they
// commit. One instance per worker (database().dao<TaskDao>()).
//
// The job tree: a task has one root job; expanding a folder job (appendTask) adds its entries
// as child jobs, and job_reference holds one row (parent, child, level) for every ancestor of
// every job. A folder's size is the sum of the sizes below it and its done the sum of the done
// bytes of the files below it; every write that changes a file's size or done (expansion,
// progress, resume offsets, completion, delete) adjusts the folder rows above it in the same
// transaction, so a sum never needs the folder's subtree to be read again. Writes over a whole
// tree are set-based statements through job_reference, a few per operation whatever the tree's
// size.
//
// Status: i_status is the engine's (transfer services), m_status the user's (waiting, pause,
// cancel, or pause with err_msg after an error), r_status the larger of the two, computed by
// SQLite; lists, filters and counts use r_status.
//
// Every operation is one transaction of this worker's SharedDatabase; failures are values, and
// a failed operation leaves the tables as they were. Progress, resume offsets and completions
// are gathered in memory and written in batches; see their operations. Use it on its worker only.
class TaskDao {
public:
    template <class T> using Callback = std::function<void(const DbResult<T>&)>;

    // Time (update_ts, the progress pacing) is read from `clock`, by default the worker's.
    explicit TaskDao(SharedDatabase& database);
    TaskDao(SharedDatabase& database, Clock& clock);
    TaskDao(const TaskDao&) = delete;
    TaskDao& operator=(const TaskDao&) = delete;
    ~TaskDao();

    // --- Task creation and the job tree -------------------------------------------------------

    // The id of the signed-in user's row, or nothing when nobody is signed in.
    QCoro::Task<DbResult<std::optional<qint64>>> getUserId();

    // Writes one task with its root job per request, in list order, for the signed-in user;
    // nothing when nobody is signed in. A download whose entry name could lead outside its
    // local folder (isSafeRelativeName) fails the whole call with Kind::invalidData before
    // anything is written.
    QCoro::Task<DbResult<void>> createTask(std::vector<TaskCreate> requests);

    // Adds the direct entries of the folder job `parent` (its id is what is used; task, pause
    // state and duplication are read from the stored row): each child needs name, isFile and
    // size, may give iStatus, done and errMsg, and takes the folder's task, duplication and
    // m_status. Writes the ancestry rows of every child, sets the folder's size to the
    // children's total and its i_status to complete, and adds the change to every ancestor.
    //
    // In a download task a child whose name could lead outside the task's local folder refuses
    // the whole expansion: no child is written, the folder is paused with the error
    // sourceAccessError (so the services do not pick it again), and the call answers
    // Kind::invalidData naming the entry.
    QCoro::Task<DbResult<void>> appendTask(JobDetail parent, std::vector<JobCompanion> children);

    // --- Job state changes of the transfer services -------------------------------------------

    // Jobs of every user's tasks of `action` that were taken up (i_status above waiting and
    // below pause) go back to waiting; done stays. Answers the number of jobs moved. Called by
    // each service when it starts and when nobody is signed in any more.
    QCoro::Task<DbResult<qint64>> resetRunningJobs(JobAction action);

    // Queues i_status prepared with the resume offset as done (a later offset for the same job
    // replaces an earlier one); the prepared writer writes the queue in one transaction, with
    // the folders above adjusted. Only a job still waiting (i_status) is written: one taken up,
    // sent or finished since its check read it keeps its state. The task ends with the writer's
    // run; callers need not wait.
    QCoro::Task<> preparedJob(qint64 id, qint64 offset);
    // preparedJob for (job id, offset) pairs (distinct ids) in one transaction of their own, written
    // when the task ends: the same rule, only jobs still waiting are written.
    QCoro::Task<DbResult<void>> prepareJobs(std::vector<std::pair<qint64, qint64>> offsets);
    QCoro::Task<DbResult<qint64>> sentJob(qint64 id); // i_status sent
    // sentJob of every id (a few hundred at most) in one transaction; answers the rows changed.
    QCoro::Task<DbResult<qint64>> sentJobs(std::vector<qint64> ids);
    QCoro::Task<DbResult<qint64>> runJob(qint64 id);  // i_status running

    // Merges the report into the job's pending progress (chunk bytes added up, the newest done
    // kept) and runs the progress writer, which writes at most once a second per worker: every
    // pending job's done, speed (chunk bytes per second over the time since the previous write,
    // at least one second) and update_ts, and every folder above them, in one transaction. A
    // report for a deleted job is dropped; a completed job keeps its done. The task ends with
    // the writer's run; callers need not wait.
    QCoro::Task<> updateJobProgress(SendProgressMessage message);

    // Marks the jobs complete (i_status 15, done = size, the folders above adjusted). Calls
    // that arrive while a completion write runs are gathered and written together after it.
    // Answers, once its jobs are written, how many of the given (distinct) ids named a job.
    QCoro::Task<DbResult<qint64>> completeJobs(std::vector<qint64> ids);
    QCoro::Task<DbResult<qint64>> completeJob(qint64 id);

    // For a worker that is ending: the writers stop pausing between their writes, so what is
    // still queued (offsets, progress, completions) goes to the database at once, and a pause
    // under way ends now. The worker's event loop then lets the runs finish (isWriting()).
    void finishWrites();
    // A writer's run is under way (or about to be repeated).
    bool isWriting() const;

    // Pauses the job (not its descendants) with `error` as err_msg; a completed job still
    // reads complete, a cancelled one stays cancelled (0 rows).
    QCoro::Task<DbResult<qint64>> errorJob(qint64 id, TaskError error);
    // The same for every unfinished (i_status below pause), not cancelled job of the signed-in
    // user's upload tasks (the device's disk is full).
    QCoro::Task<DbResult<qint64>> errorAllJobs(TaskError error);
    // errorJob and completeJob for a check's outcome: written only while the job's i_status is
    // still waiting, as the check read it. Answer 1 when written, 0 when the job has moved on
    // (taken up, sent or finished meanwhile) or is gone, and the check's outcome is dropped.
    QCoro::Task<DbResult<qint64>> errorWaitingJob(qint64 id, TaskError error);
    QCoro::Task<DbResult<qint64>> completeWaitingJob(qint64 id);

    // --- Task lists, watches and the user's controls ------------------------------------------

    // One row per task of the signed-in user (its root job, with minStatus: the lowest r_status
    // of all its jobs), newest root update first; filtered by action and by minStatus when the
    // lists are not empty; `limit` rows from `offset` when both are given, else all.
    QCoro::Task<DbResult<std::vector<JobDetail>>> getTaskList(std::vector<JobAction> actions,
        std::vector<TaskletStatus> statuses, std::optional<qint64> limit = {}, std::optional<qint64> offset = {});
    QCoro::Task<DbResult<qint64>> getTaskListCount(std::vector<JobAction> actions, std::vector<TaskletStatus> statuses);
    // At most two entries (uploads, downloads), for the tabs' badges.
    QCoro::Task<DbResult<std::vector<TaskTotalStatus>>> getTaskStatus();
    // getTaskList with `limit` and `offset`, getTaskListCount and getTaskStatus in one read
    // transaction: one round trip to the database worker, and figures that agree with the rows.
    QCoro::Task<DbResult<TaskListPage>> getTaskPage(
        std::vector<JobAction> actions, std::vector<TaskletStatus> statuses, qint64 limit, qint64 offset);

    // A page of the jobs below `jobId` (every level), newest update first. A folder among them
    // carries minStatus over itself and every job below it, so it reads as its files do; the
    // status filter applies to that effective status (a file's own r_status).
    QCoro::Task<DbResult<std::vector<JobDetail>>> getSubTasksByJobId(
        qint64 jobId, qint64 limit, qint64 offset, std::vector<TaskletStatus> statuses);
    QCoro::Task<DbResult<qint64>> getSubTasksCountByJobId(qint64 jobId, std::vector<TaskletStatus> statuses);

    // The job with its task (a folder with its minStatus), or nothing.
    QCoro::Task<DbResult<std::optional<JobDetail>>> getJobById(qint64 id);
    // The job row, re-read after every commit that touched job (absent while there is none).
    [[nodiscard]] WatchSubscription watchJobById(qint64 id, Callback<std::optional<JobData>> onJob);

    // The first `query.limit` jobs of the filter, re-read after every commit that touched task
    // or user, or jobs of the query's directions (or jobs whose direction is not known, such as
    // deleted ones), on any worker.
    [[nodiscard]] WatchSubscription watchJob(JobQuery query, Callback<std::vector<JobDetail>> onJobs);
    // The first job of the filter with one action.
    QCoro::Task<DbResult<std::optional<JobDetail>>> getJob(JobAction action, std::optional<bool> isFile,
        std::vector<TaskletStatus> statuses, std::vector<qint64> exclude = {});
    // In one write transaction: the first job of `action` and `isFile` (as getJob) whose status
    // is the first of `statusesInOrder` that any job has, outside `exclude`, set i_status running
    // (the signed-in user's only); nothing when there is none. The job is given as it was read.
    QCoro::Task<DbResult<std::optional<JobDetail>>> takeJob(JobAction action, bool isFile,
        std::vector<TaskletStatus> statusesInOrder, std::vector<qint64> exclude);
    // completeJob of `finished` and takeJob in one write transaction, for a service whose
    // transfer ended and whose slot takes the next job: one commit and one round trip instead
    // of two of each. The completion is written even when no job is taken. The caller's own
    // watch `unaffected`, when given, is not run again for this commit alone (see
    // SharedDatabase::transaction): the caller acts on what it wrote itself.
    QCoro::Task<DbResult<CompletedAndTaken>> completeAndTakeJob(qint64 finished, JobAction action, bool isFile,
        std::vector<TaskletStatus> statusesInOrder, std::vector<qint64> exclude,
        const WatchSubscription* unaffected = nullptr);
    // Up to `limit` jobs of `action` and `isFile` outside `exclude`: those of the first of
    // `statusesInOrder` first, then those of the next, and so on. Read once, nothing written: a
    // run of jobs for a service that takes them up one after another (claimJob).
    QCoro::Task<DbResult<std::vector<JobDetail>>> findJobRun(JobAction action, bool isFile,
        std::vector<TaskletStatus> statusesInOrder, std::vector<qint64> exclude, qint64 limit);
    // The jobs of `ids` that still exist, with their tasks (without minStatus), read once.
    QCoro::Task<DbResult<std::vector<JobDetail>>> getJobsById(std::vector<qint64> ids);
    // Takes up a job read earlier (findJobRun): i_status running, unless the job has moved on
    // since (paused or cancelled by the user, finished, gone, or not the signed-in user's).
    // Answers 1 when the job is the caller's to transfer, else 0. `unaffected` as for
    // completeAndTakeJob.
    QCoro::Task<DbResult<qint64>> claimJob(qint64 id, const WatchSubscription* unaffected = nullptr);
    // completeJob of `finished` and claimJob of `next` in one write transaction, for a slot that
    // goes on from one job to the next: one commit instead of two.
    QCoro::Task<DbResult<CompletedAndClaimed>> completeAndClaimJob(
        qint64 finished, qint64 next, const WatchSubscription* unaffected = nullptr);
    // Up to 100 upload files of the filter.
    QCoro::Task<DbResult<std::vector<JobDetail>>> getJobs(std::vector<TaskletStatus> statuses);
    // The first `query.limit` jobs of the filter, read once.
    QCoro::Task<DbResult<std::vector<JobDetail>>> findJobs(JobQuery query);
    // The number of the signed-in user's unfinished jobs (r_status below pause), emitted when
    // it changes.
    [[nodiscard]] WatchSubscription watchRunningJob(Callback<qint64> onCount);

    // The job and every job below it: m_status waiting and err_msg cleared (duplication set
    // when `duplicate` is given), pause with err_msg cleared, or cancel. Answer the rows changed.
    QCoro::Task<DbResult<qint64>> startJob(qint64 id, std::optional<DuplicateOperation> duplicate = {});
    QCoro::Task<DbResult<qint64>> pauseJob(qint64 id);
    QCoro::Task<DbResult<qint64>> cancelJob(qint64 id);
    // Every job of the signed-in user's tasks of the given actions (none: no job): start and
    // pause leave cancelled jobs alone; cancel takes every one.
    QCoro::Task<DbResult<qint64>> startAllJob(std::vector<JobAction> actions);
    QCoro::Task<DbResult<qint64>> pauseAllJob(std::vector<JobAction> actions);
    QCoro::Task<DbResult<qint64>> cancelAllJob(std::vector<JobAction> actions);
    // Deletes the jobs and everything below them, takes their sizes and done bytes off every
    // folder above them that remains, and deletes the tasks left without jobs.
    QCoro::Task<DbResult<void>> deleteJob(std::vector<qint64> ids);

private:
    Executor& preparedWriter();
    Executor& progressWriter();
    Executor& completionWriter();

    SharedDatabase& database_;
    Clock& clock_;
    // The pending offsets, progress and completions with the pacing state; shared with the
    // writers' runs, which may outlive this object by the rest of a run.
    std::shared_ptr<TaskDaoBatches> batches_;
    std::unique_ptr<Executor> preparedWriter_;
    std::unique_ptr<Executor> progressWriter_;
    std::unique_ptr<Executor> completionWriter_;
};
