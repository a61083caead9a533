// TaskDao: the task lists, counts and watches.
#include "nas_sdk/database/task_dao.h"

#include "nas_sdk/database/job_direction_notice.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/sqlite_statement.h"
#include "nas_sdk/database/task_dao_batches.h"
#include "nas_sdk/database/task_sql.h"

#include <QSet>
#include <QString>

#include <iterator>
#include <string>
#include <utility>

namespace {

using TaskSql::append;
using TaskSql::codesOf;
using TaskSql::inList;
using TaskSql::positionsOf;

// These names tell database_.watch which tables a watch depends on. They play no part in the SQL
// text, which spells its table names out itself.
const QString taskTable = QStringLiteral("task");
const QString jobTable = QStringLiteral("job");
const QString userTable = QStringLiteral("user");

// Caps getJobs, the one lookup here whose caller cannot pass a limit or read all tasks without
// one.
constexpr qint64 jobsPageLimit = 100;

// Per task of the signed-in user (of the given actions): its id, action, the lowest r_status of
// its jobs and its root job (the lowest id). A task without jobs has NULLs.
SqlCommand taskSummaries(const std::vector<JobAction>& actions)
{
    // The user condition is SQL text and not a bound value, so the argument list starts empty. For
    // a task with jobs 7 and 9, root_id is 7, while min_status may come from either job.
    SqlCommand command {
        R"(SELECT "t"."id" AS "task_id", "t"."action" AS "action",)"
        R"( (SELECT min("m"."r_status") FROM "job" AS "m" WHERE "m"."task_id" = "t"."id") AS "min_status",)"
        R"( (SELECT min("r"."id") FROM "job" AS "r" WHERE "r"."task_id" = "t"."id") AS "root_id")"
        R"( FROM "task" AS "t" WHERE "t"."user_id" = )"
            + std::string(TaskSql::currentUserId),
        {}};
    // An empty list means no restriction on the action, not "match nothing".
    if (!actions.empty()) {
        command.sql += R"( AND "t"."action" IN )" + inList(actions.size());
        // Placeholders are positional, so throughout these builders arguments are appended in the
        // order in which their question marks appear in the text.
        append(command.arguments, positionsOf(actions));
    }
    return command;
}

// `summaries` (a select of taskSummaries) as the table "s" of `select`, computed once: each
// summary's subqueries then run once per task however often "s" is referred to.
SqlCommand overSummaries(const SqlCommand& summaries, const std::string& select)
{
    // The summaries come first in the text, so their arguments come first too. Callers append the
    // values for placeholders in `select` afterwards.
    return SqlCommand {R"(WITH "s" AS MATERIALIZED ()" + summaries.sql + ") " + select, summaries.arguments};
}

// The tasks of taskSummaries that have jobs and, when statuses are given, a lowest status
// among them.
std::string summaryCondition(const std::vector<TaskletStatus>& statuses, std::vector<SqlValue>& arguments)
{
    // Returns SQL text and also extends `arguments`, so it must be called when the arguments
    // already cover everything that stands before the condition.
    std::string condition = R"( WHERE "s"."root_id" IS NOT NULL)";
    if (!statuses.empty()) {
        // The task's lowest status is compared, not each job's. A task with jobs at codes 2 and 5
        // matches a list holding 2 but not one holding only 5.
        condition += R"( AND "s"."min_status" IN )" + inList(statuses.size());
        append(arguments, codesOf(statuses));
    }
    return condition;
}

// A folder's minStatus column over the job table named "job".
std::string folderMinStatusColumn()
{
    // Files get NULL because they have no subtree, and CASE evaluates just the branch it needs, so
    // the subtree minimum is computed for folders alone.
    return R"(CASE WHEN "job"."is_file" THEN NULL ELSE )" + TaskSql::subtreeMinStatus("job")
        + R"( END AS "min_status")";
}

// The effective status of the job named "job": a file's own, a folder's subtree minimum.
std::string effectiveStatus()
{
    // Unlike folderMinStatusColumn, a file yields its own r_status here instead of NULL, since
    // this expression is compared with a status list and NULL would never match.
    return R"(CASE WHEN "job"."is_file" THEN "job"."r_status" ELSE )" + TaskSql::subtreeMinStatus("job") + " END";
}

// Led by the tasks of the wanted directions, then their jobs through job_task_file_status: the
// jobs of the other direction and the finished ones are never visited. (CROSS JOIN keeps SQLite
// from starting at the job table.)
SqlCommand jobFilter(const JobQuery& query)
{
    // Argument order is actions, is_file, statuses, excluded ids, limit. There is no ORDER BY, so
    // callers that prefer one status over another run one query per status instead of relying on
    // row order.
    SqlCommand command {"SELECT " + TaskSql::detailColumns()
            + R"( FROM "task" CROSS JOIN "job" ON "job"."task_id" = "task"."id" WHERE "task"."user_id" = )"
            + std::string(TaskSql::currentUserId) + R"( AND "task"."action" IN )" + inList(query.actions.size()),
        positionsOf(query.actions)};
    // Three cases: unset returns files and folders alike, true files only, false folders only.
    if (query.isFile) {
        command.sql += R"( AND "job"."is_file" = ?)";
        command.arguments.emplace_back(*query.isFile);
    }
    // An empty status list leaves the status open, so any r_status matches.
    if (!query.statuses.empty()) {
        command.sql += R"( AND "job"."r_status" IN )" + inList(query.statuses.size());
        append(command.arguments, codesOf(query.statuses));
    }
    if (!query.exclude.empty()) {
        command.sql += R"( AND "job"."id" NOT IN )" + inList(query.exclude.size());
        append(command.arguments, TaskSql::idsOf(query.exclude));
    }
    // The limit is always bound, and last. SQLite reads a negative LIMIT as no limit at all, so
    // callers that compute one must keep it from dropping below zero.
    command.sql += " LIMIT ?";
    command.arguments.emplace_back(query.limit);
    return command;
}

// A select run as the body of a transaction or a watch.
struct DetailsQuery {
    // Held by value, and the call operator is const, so the object owns its SQL and can be run
    // more than once with the same result shape.
    SqlCommand command;
    DbResult<std::vector<JobDetail>> operator()(DatabaseSession& session) const
    {
        return TaskSql::selectDetails(session, command);
    }
};

// Separates "no such job" from failure: no rows is a success holding an empty optional, while a
// database error is passed on as an error. Rows after the first are dropped, so the command should
// limit itself to one.
struct FirstDetailQuery {
    SqlCommand command;
    DbResult<std::optional<JobDetail>> operator()(DatabaseSession& session) const
    {
        auto details = TaskSql::selectDetails(session, command);
        if (!details) {
            return std::move(details).error();
        }
        if (details->empty()) {
            return std::optional<JobDetail>();
        }
        return std::optional<JobDetail>(std::move(details->front()));
    }
};

// The first job of the first status that has one, set running in the same transaction.
struct TakeJobQuery {
    // Each entry is a jobFilter command with limit 1, built by takeQuery before the transaction
    // starts.
    std::vector<SqlCommand> candidates; // one per status, in order
    DbResult<std::optional<JobDetail>> operator()(DatabaseSession& session) const
    {
        // A later status is queried only when the earlier ones have no job. With two statuses and
        // a match for the first, the second select never runs.
        for (const SqlCommand& candidate : candidates) {
            auto found = FirstDetailQuery {candidate}(session);
            if (!found) {
                return std::move(found).error();
            }
            if (!found.value()) {
                continue;
            }
            // The detail was read before this update, so the job handed back still shows the
            // status it was found with, not running.
            auto marked = session.update(SqlCommand {TaskSql::setEngineStatus(),
                {taskletStatusCode(TaskletStatus::running), found.value()->id()}});
            if (!marked) {
                return std::move(marked).error();
            }
            return found;
        }
        // Reached when no candidate matched, or when there were no candidates. Nothing has been
        // written in that case.
        return std::optional<JobDetail>();
    }
};

// One command per status keeps the caller's order of preference, which a single IN list would
// lose. An empty status list gives no candidates, so nothing is taken, whereas jobFilter reads an
// empty list as any status.
TakeJobQuery takeQuery(JobAction action, bool isFile, const std::vector<TaskletStatus>& statusesInOrder,
    const std::vector<qint64>& exclude)
{
    TakeJobQuery take;
    for (const TaskletStatus status : statusesInOrder) {
        take.candidates.push_back(jobFilter(JobQuery {{action}, isFile, {status}, exclude, 1}));
    }
    return take;
}

struct IntegerQuery {
    SqlCommand command;
    DbResult<qint64> operator()(DatabaseSession& session) const { return TaskSql::selectInteger(session, command); }
};

// Reads the plain job row by id, without the join to its task, so the result is JobData and not
// the JobDetail of the other queries.
struct JobRowQuery {
    qint64 id = 0;
    DbResult<std::optional<JobData>> operator()(DatabaseSession& session) const
    {
        return session.selectFirst<JobData>(SqlCommand {R"(SELECT * FROM "job" WHERE "id" = ?)", {id}});
    }
};

// Groups by two yes/no tests, so uploads form one row and downloads another. Three upload tasks,
// two with a lowest status up to pause and one beyond it, give {3, 0, 2, 1}. Without tasks that
// have jobs there are no groups, and the result is an empty vector.
struct TaskStatusQuery {
    DbResult<std::vector<TaskTotalStatus>> operator()(DatabaseSession& session) const
    {
        // The status test drops tasks without jobs. There is no ORDER BY, so a reader tells the
        // directions apart by which of the first two figures is non-zero, not by position.
        SqlCommand command = overSummaries(taskSummaries({}),
            R"(SELECT ifnull(sum("s"."action" = ?), 0), ifnull(sum("s"."action" = ?), 0),)"
            R"( ifnull(sum("s"."min_status" <= ?), 0), ifnull(sum("s"."min_status" > ?), 0) FROM "s")"
            R"( WHERE "s"."min_status" IS NOT NULL GROUP BY "s"."action" = ?, "s"."action" = ?)");
        // Six values for six placeholders: the two action counts, the pause bound used once for
        // "up to" and once for "beyond", then the two grouping tests. The summaries take no
        // actions here, so these are all the arguments.
        append(command.arguments,
            {positionOf(JobAction::upload), positionOf(JobAction::download), taskletStatusCode(TaskletStatus::pause),
                taskletStatusCode(TaskletStatus::pause), positionOf(JobAction::upload),
                positionOf(JobAction::download)});
        std::vector<TaskTotalStatus> groups;
        auto selected = session.select(command, [&groups](const SqliteStatement& row) -> DbResult<void> {
            groups.push_back(
                TaskTotalStatus {row.columnInt64(0), row.columnInt64(1), row.columnInt64(2), row.columnInt64(3)});
            return {};
        });
        if (!selected) {
            return std::move(selected).error();
        }
        return groups;
    }
};

// The rows of getTaskList.
SqlCommand taskListCommand(const std::vector<JobAction>& actions, const std::vector<TaskletStatus>& statuses,
    std::optional<qint64> limit, std::optional<qint64> offset)
{
    // One row per task, shown through its root job. The min_status column comes from the summary
    // and so covers all jobs of the task, not just the root.
    SqlCommand command = overSummaries(taskSummaries(actions),
        "SELECT " + TaskSql::detailColumns()
            + R"(, "s"."min_status" AS "min_status" FROM "s" JOIN "task" ON "task"."id" = "s"."task_id")"
              R"( JOIN "job" ON "job"."id" = "s"."root_id")");
    command.sql += summaryCondition(statuses, command.arguments);
    // Many jobs can share one update_ts. The id breaks such ties, so that rows do not swap places
    // between two pages.
    command.sql += R"( ORDER BY "job"."update_ts" DESC, "job"."id" DESC)";
    // Paging needs both values. If either is missing, the whole list is returned.
    if (limit && offset) {
        command.sql += " LIMIT ? OFFSET ?";
        append(command.arguments, {*limit, *offset});
    }
    return command;
}

// The number of getTaskListCount.
SqlCommand taskCountCommand(const std::vector<JobAction>& actions, const std::vector<TaskletStatus>& statuses)
{
    // Shares taskSummaries and summaryCondition with taskListCommand, so the count covers the same
    // tasks as the unpaged list. Change the filter in one and the other must follow.
    SqlCommand command = overSummaries(taskSummaries(actions), R"(SELECT count(*) FROM "s")");
    command.sql += summaryCondition(statuses, command.arguments);
    return command;
}

// A page of a task list, its count and the badge figures, in the one transaction it runs in.
struct TaskPageQuery {
    // `rows` and `count` must be built from the same actions and statuses, as getTaskPage does, or
    // the total would not belong to the page.
    SqlCommand rows;
    SqlCommand count;
    DbResult<TaskListPage> operator()(DatabaseSession& session) const
    {
        auto details = DetailsQuery {rows}(session);
        if (!details) {
            return std::move(details).error();
        }
        auto total = IntegerQuery {count}(session);
        if (!total) {
            return std::move(total).error();
        }
        // The figures ignore the page's filters and cover all the user's tasks that have jobs.
        auto figures = TaskStatusQuery {}(session);
        if (!figures) {
            return std::move(figures).error();
        }
        return TaskListPage {std::move(details).value(), total.value(), std::move(figures).value()};
    }
};

// i_status sent for the signed-in user's jobs among `ids` that have not gone further (a
// confirmation written first stays complete).
SqlCommand setSentOf(const std::vector<qint64>& ids)
{
    const qint64 sentCode = taskletStatusCode(TaskletStatus::sent);
    // The sent code is bound twice, around the ids: for ids 4 and 9 the arguments are sent, 4, 9,
    // sent. The strict comparison also means that a job already sent is not written again.
    SqlCommand command {R"(UPDATE "job" SET "i_status" = ? WHERE "id" IN )" + inList(ids.size())
            + R"( AND "i_status" < ? AND "task_id" IN (SELECT "id" FROM "task" WHERE "user_id" = )"
            + std::string(TaskSql::currentUserId) + ")",
        {sentCode}};
    append(command.arguments, TaskSql::idsOf(ids));
    command.arguments.emplace_back(sentCode);
    return command;
}

} // namespace

QCoro::Task<DbResult<std::vector<JobDetail>>> TaskDao::getTaskList(std::vector<JobAction> actions,
    std::vector<TaskletStatus> statuses, std::optional<qint64> limit, std::optional<qint64> offset)
{
    return database_.read(DetailsQuery {taskListCommand(actions, statuses, limit, offset)});
}

QCoro::Task<DbResult<qint64>> TaskDao::getTaskListCount(
    std::vector<JobAction> actions, std::vector<TaskletStatus> statuses)
{
    return database_.read(IntegerQuery {taskCountCommand(actions, statuses)});
}

QCoro::Task<DbResult<std::vector<TaskTotalStatus>>> TaskDao::getTaskStatus()
{
    return database_.read(TaskStatusQuery {});
}

QCoro::Task<DbResult<TaskListPage>> TaskDao::getTaskPage(
    std::vector<JobAction> actions, std::vector<TaskletStatus> statuses, qint64 limit, qint64 offset)
{
    return database_.read(
        TaskPageQuery {taskListCommand(actions, statuses, limit, offset), taskCountCommand(actions, statuses)});
}

QCoro::Task<DbResult<std::vector<JobDetail>>> TaskDao::getSubTasksByJobId(
    qint64 jobId, qint64 limit, qint64 offset, std::vector<TaskletStatus> statuses)
{
    // The inner select settles which children belong to the page, and only then does the outer one
    // compute details and folder minimums. Without a status filter, a folder with thousands of
    // children costs subtree minimums for one page only.
    SqlCommand command {R"(WITH "page" AS (SELECT "job"."id" AS "id" FROM "job_reference" AS "r")"
                        R"( JOIN "job" ON "job"."id" = "r"."child" WHERE "r"."parent" = ?)",
        {jobId}};
    if (!statuses.empty()) {
        // With a status filter, the effective status must be worked out for the children before
        // the limit applies. A folder whose subtree minimum is code 2 matches a list holding 2.
        command.sql += " AND " + effectiveStatus() + " IN " + inList(statuses.size());
        append(command.arguments, codesOf(statuses));
    }
    command.sql += R"( ORDER BY "job"."update_ts" DESC, "job"."id" DESC LIMIT ? OFFSET ?))";
    append(command.arguments, {limit, offset});
    // The order is stated again because a join does not promise to keep the order of "page". No
    // placeholders are added here, so limit and offset remain the last arguments.
    command.sql += " SELECT " + TaskSql::detailColumns() + ", " + folderMinStatusColumn()
        + R"( FROM "page" JOIN "job" ON "job"."id" = "page"."id" JOIN "task" ON "task"."id" = "job"."task_id")"
          R"( ORDER BY "job"."update_ts" DESC, "job"."id" DESC)";
    return database_.read(DetailsQuery {std::move(command)});
}

QCoro::Task<DbResult<qint64>> TaskDao::getSubTasksCountByJobId(qint64 jobId, std::vector<TaskletStatus> statuses)
{
    // The parent and status conditions mirror getSubTasksByJobId and must change together with it,
    // or the count and the pages drift apart.
    SqlCommand command {
        R"(SELECT count(*) FROM "job_reference" AS "r" JOIN "job" ON "job"."id" = "r"."child" WHERE "r"."parent" = ?)",
        {jobId}};
    if (!statuses.empty()) {
        command.sql += " AND " + effectiveStatus() + " IN " + inList(statuses.size());
        append(command.arguments, codesOf(statuses));
    }
    return database_.read(IntegerQuery {std::move(command)});
}

QCoro::Task<DbResult<std::optional<JobDetail>>> TaskDao::getJobById(qint64 id)
{
    // min_status is filled for a folder and NULL for a file. An unknown id gives an empty
    // optional, not an error.
    return database_.read(
        FirstDetailQuery {SqlCommand {"SELECT " + TaskSql::detailColumns() + ", " + folderMinStatusColumn()
                + R"( FROM "job" JOIN "task" ON "task"."id" = "job"."task_id" WHERE "job"."id" = ?)",
            {id}}});
}

WatchSubscription TaskDao::watchJobById(qint64 id, Callback<std::optional<JobData>> onJob)
{
    // Depends on the job table as a whole, since an id alone does not tell the job's direction.
    return database_.watch(JobRowQuery {id}, {jobTable}, std::move(onJob));
}

WatchSubscription TaskDao::watchJob(JobQuery query, Callback<std::vector<JobDetail>> onJobs)
{
    // Woken by the job changes of the query's directions only.
    QSet<QString> tables {taskTable, userTable};
    for (const JobAction action : query.actions) {
        tables.insert(JobDirectionNotice::jobTableOf(action));
    }
    return database_.watch(DetailsQuery {jobFilter(query)}, std::move(tables), std::move(onJobs));
}

QCoro::Task<DbResult<std::optional<JobDetail>>> TaskDao::getJob(
    JobAction action, std::optional<bool> isFile, std::vector<TaskletStatus> statuses, std::vector<qint64> exclude)
{
    // Only reads: the job keeps its status, and the order of `statuses` carries no weight since
    // they end up in one IN list. Use takeJob to pick by preference and mark the job.
    const JobQuery query {{action}, isFile, std::move(statuses), std::move(exclude), 1};
    return database_.read(FirstDetailQuery {jobFilter(query)});
}

QCoro::Task<DbResult<std::optional<JobDetail>>> TaskDao::takeJob(
    JobAction action, bool isFile, std::vector<TaskletStatus> statusesInOrder, std::vector<qint64> exclude)
{
    // Picking and marking share one transaction. A getJob followed by a separate runJob would
    // leave a gap in which another caller could pick the same job.
    return database_.transaction(takeQuery(action, isFile, statusesInOrder, exclude));
}

QCoro::Task<DbResult<CompletedAndTaken>> TaskDao::completeAndTakeJob(qint64 finished, JobAction action, bool isFile,
    std::vector<TaskletStatus> statusesInOrder, std::vector<qint64> exclude, const WatchSubscription* unaffected)
{
    // Everything the body needs is captured by value, since this function's parameters may be gone
    // by the time the transaction runs it.
    auto body = [finished, take = takeQuery(action, isFile, statusesInOrder, exclude)](
                    DatabaseSession& session) -> DbResult<CompletedAndTaken> {
        // The completion comes before the pick, so the candidates are read with the finished job's
        // new state already in place.
        auto completed = writeCompletions(session, {finished});
        if (!completed) {
            return std::move(completed).error();
        }
        auto next = take(session);
        if (!next) {
            return std::move(next).error();
        }
        // Having no next job is not a failure: the completion count is still reported, beside an
        // empty optional.
        return CompletedAndTaken {static_cast<qint64>(completed.value().size()), std::move(next).value()};
    };
    // A null pointer means that no subscription is exempted, and selects the plain transaction.
    if (unaffected != nullptr) {
        return database_.transaction(std::move(body), *unaffected);
    }
    return database_.transaction(std::move(body));
}

QCoro::Task<DbResult<std::vector<JobDetail>>> TaskDao::findJobRun(JobAction action, bool isFile,
    std::vector<TaskletStatus> statusesInOrder, std::vector<qint64> exclude, qint64 limit)
{
    // Reads all statuses in one session and marks nothing. Jobs of an earlier status come before
    // those of a later one.
    return database_.read([action, isFile, statuses = std::move(statusesInOrder), exclude = std::move(exclude),
                              limit](DatabaseSession& session) -> DbResult<std::vector<JobDetail>> {
        std::vector<JobDetail> run;
        for (const TaskletStatus status : statuses) {
            // What is still missing from the run. With limit 5 and three jobs found for the first
            // status, the second query asks for two. Stopping at zero or below also keeps a
            // negative limit from reaching SQLite, where it would mean unlimited.
            const auto wanted = limit - static_cast<qint64>(run.size());
            if (wanted <= 0) {
                break;
            }
            auto found = TaskSql::selectDetails(session, jobFilter(JobQuery {{action}, isFile, {status}, exclude, wanted}));
            if (!found) {
                return std::move(found).error();
            }
            std::move(found->begin(), found->end(), std::back_inserter(run));
        }
        return run;
    });
}

QCoro::Task<DbResult<std::vector<JobDetail>>> TaskDao::getJobsById(std::vector<qint64> ids)
{
    // With no ids there is nothing to look up, so the database is not asked.
    if (ids.empty()) {
        co_return std::vector<JobDetail> {};
    }
    // The rows do not follow the order of `ids`: an unknown id is simply absent and a repeated one
    // gives a single row, so callers should match results by id.
    SqlCommand command {"SELECT " + TaskSql::detailColumns()
            + R"( FROM "job" JOIN "task" ON "task"."id" = "job"."task_id" WHERE "job"."id" IN )" + inList(ids.size()),
        TaskSql::idsOf(ids)};
    QCoro::Task<DbResult<std::vector<JobDetail>>> reading = database_.read(DetailsQuery {std::move(command)});
    co_return co_await std::move(reading);
}

QCoro::Task<DbResult<std::vector<JobDetail>>> TaskDao::getJobs(std::vector<TaskletStatus> statuses)
{
    // Upload files only, never folders, and at most 100 of them.
    const JobQuery query {{JobAction::upload}, true, std::move(statuses), {}, jobsPageLimit};
    return database_.read(DetailsQuery {jobFilter(query)});
}

QCoro::Task<DbResult<std::vector<JobDetail>>> TaskDao::findJobs(JobQuery query)
{
    // The caller's own limit applies here, not jobsPageLimit.
    return database_.read(DetailsQuery {jobFilter(query)});
}

QCoro::Task<DbResult<qint64>> TaskDao::sentJobs(std::vector<qint64> ids)
{
    if (ids.empty()) {
        co_return qint64 {0};
    }
    QCoro::Task<DbResult<qint64>> updating = TaskSql::runUpdate(database_, setSentOf(ids));
    co_return co_await std::move(updating);
}

WatchSubscription TaskDao::watchRunningJob(Callback<qint64> onCount)
{
    // Waiting lies below pause too, so waiting jobs are counted along with active ones, for files
    // and folders in both directions.
    SqlCommand command {R"(SELECT count(*) FROM "job" JOIN "task" ON "task"."id" = "job"."task_id")"
                        R"( WHERE "task"."user_id" = )"
            + std::string(TaskSql::currentUserId) + R"( AND "job"."r_status" < ?)",
        {taskletStatusCode(TaskletStatus::pause)}};
    // Many changes to these three tables leave the count as it was, so the callback is wrapped to
    // hear of new values only.
    return database_.watch(
        IntegerQuery {std::move(command)}, {jobTable, taskTable, userTable}, skipUnchanged<qint64>(std::move(onCount)));
}
