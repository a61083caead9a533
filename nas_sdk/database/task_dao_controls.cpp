// TaskDao: the user's controls (start, pause, cancel, delete), spread through the job tree.
#include "nas_sdk/database/task_dao.h"

#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_sql.h"

#include <QSet>

#include <string>
#include <utility>

namespace {

using TaskSql::append;
using TaskSql::inList;

const qint64 pauseCode = taskletStatusCode(TaskletStatus::pause);

// The job ?1 and every job below it.
const char* const jobAndDescendants
    = R"( WHERE "id" IN (SELECT ? UNION ALL SELECT "child" FROM "job_reference" WHERE "parent" = ?))";

SqlCommand spreadToTree(qint64 id, std::string set, std::vector<SqlValue> setArguments)
{
    SqlCommand command {R"(UPDATE "job" SET )" + std::move(set) + jobAndDescendants, std::move(setArguments)};
    append(command.arguments, {id, id});
    return command;
}

// m_status of every job of the signed-in user's tasks of `actions`, optionally only where it is
// at most pause (not cancelled).
SqlCommand setForAllJobs(TaskletStatus status, const std::vector<JobAction>& actions, bool leaveCancelled)
{
    SqlCommand command {
        R"(UPDATE "job" SET "m_status" = ? WHERE "task_id" IN (SELECT "id" FROM "task" WHERE "user_id" = )"
            + std::string(TaskSql::currentUserId) + R"( AND "action" IN )" + inList(actions.size()) + ")",
        {taskletStatusCode(status)}};
    append(command.arguments, TaskSql::positionsOf(actions));
    if (leaveCancelled) {
        command.sql += R"( AND "m_status" <= ?)";
        command.arguments.emplace_back(pauseCode);
    }
    return command;
}

// The jobs being deleted, gathered first so that their ancestry rows and rows go in two bulk
// statements (deleting job rows one by one through the cascade of job_reference costs twice as
// much on a large tree). A table of this connection's temporary database, emptied after use.
const char* const createDeletedJobs = R"(CREATE TEMP TABLE IF NOT EXISTS "deleted_job" ("id" INTEGER PRIMARY KEY))";
const char* const clearDeletedJobs = R"(DELETE FROM temp."deleted_job" WHERE true)";

// Takes the size and done bytes of every job of `list` that has no ancestor in `list` off each
// of its ancestors; the ids of `list` are bound twice.
std::string subtractTopmostFromAncestors(const std::string& list)
{
    return R"(UPDATE "job" SET "size" = "job"."size" - "d"."size", "done" = "job"."done" - "d"."done")"
           R"( FROM (SELECT "link"."parent" AS "id", sum("x"."size") AS "size", sum("x"."done") AS "done")"
           R"( FROM "job" AS "x" JOIN "job_reference" AS "link" ON "link"."child" = "x"."id")"
           R"( WHERE "x"."id" IN )"
        + list
        + R"( AND NOT EXISTS (SELECT 1 FROM "job_reference" AS "up")"
          R"( WHERE "up"."child" = "x"."id" AND "up"."parent" IN )"
        + list + R"() GROUP BY "link"."parent") AS "d" WHERE "job"."id" = "d"."id")";
}

// Deletes the jobs `ids` (distinct) and everything below them. Each deleted subtree's size and
// done bytes come off every folder above it first: only the topmost deleted jobs of a chunk
// count (a job below another one of the list is inside that one's sums), so no folder loses a
// file twice; a later chunk's job above an earlier one's has already lost that one's share.
DbResult<void> deleteTrees(DatabaseSession& session, const std::vector<qint64>& ids)
{
    for (const char* const statement : {createDeletedJobs, clearDeletedJobs}) {
        if (auto done = session.custom(SqlCommand {statement, {}}); !done) {
            return done;
        }
    }
    // A chunk refers to its ids twice in each statement.
    auto gathered = TaskSql::forEachChunk(
        std::span<const qint64>(ids), TaskSql::maxParameters / 2, [&](std::span<const qint64> part) {
            const std::string list = inList(part.size());
            std::vector<SqlValue> twice = TaskSql::idsOf(part);
            append(twice, TaskSql::idsOf(part));
            if (auto subtracted = session.update(SqlCommand {subtractTopmostFromAncestors(list), twice}); !subtracted) {
                return DbResult<void>(std::move(subtracted).error());
            }
            return TaskSql::withoutValue(session.insert(
                SqlCommand {R"(INSERT OR IGNORE INTO temp."deleted_job" ("id") SELECT "id" FROM "job" WHERE "id" IN )"
                        + list + R"( UNION ALL SELECT "child" FROM "job_reference" WHERE "parent" IN )" + list,
                    twice}));
        });
    if (!gathered) {
        return gathered;
    }
    // Every ancestry row of a deleted job names it as the child (a row naming it as the parent
    // names a job below it, which is deleted too).
    if (auto unlinked = session.remove(
            SqlCommand {R"(DELETE FROM "job_reference" WHERE "child" IN (SELECT "id" FROM temp."deleted_job"))", {}});
        !unlinked) {
        return std::move(unlinked).error();
    }
    if (auto removed
        = session.remove(SqlCommand {R"(DELETE FROM "job" WHERE "id" IN (SELECT "id" FROM temp."deleted_job"))", {}});
        !removed) {
        return std::move(removed).error();
    }
    return TaskSql::withoutValue(session.remove(SqlCommand {clearDeletedJobs, {}}));
}

} // namespace

QCoro::Task<DbResult<qint64>> TaskDao::startJob(qint64 id, std::optional<DuplicateOperation> duplicate)
{
    std::string set = R"("m_status" = ?, "err_msg" = ?)";
    std::vector<SqlValue> arguments {taskletStatusCode(TaskletStatus::waiting), QString()};
    if (duplicate) {
        set += R"(, "duplication" = ?)";
        arguments.emplace_back(positionOf(*duplicate));
    }
    return TaskSql::runUpdate(database_, spreadToTree(id, std::move(set), std::move(arguments)));
}

QCoro::Task<DbResult<qint64>> TaskDao::pauseJob(qint64 id)
{
    return TaskSql::runUpdate(database_, spreadToTree(id, R"("m_status" = ?, "err_msg" = ?)", {pauseCode, QString()}));
}

QCoro::Task<DbResult<qint64>> TaskDao::cancelJob(qint64 id)
{
    return TaskSql::runUpdate(
        database_, spreadToTree(id, R"("m_status" = ?)", {taskletStatusCode(TaskletStatus::cancel)}));
}

QCoro::Task<DbResult<qint64>> TaskDao::startAllJob(std::vector<JobAction> actions)
{
    return TaskSql::runUpdate(database_, setForAllJobs(TaskletStatus::waiting, actions, true));
}

QCoro::Task<DbResult<qint64>> TaskDao::pauseAllJob(std::vector<JobAction> actions)
{
    return TaskSql::runUpdate(database_, setForAllJobs(TaskletStatus::pause, actions, true));
}

QCoro::Task<DbResult<qint64>> TaskDao::cancelAllJob(std::vector<JobAction> actions)
{
    return TaskSql::runUpdate(database_, setForAllJobs(TaskletStatus::cancel, actions, false));
}

QCoro::Task<DbResult<void>> TaskDao::deleteJob(std::vector<qint64> ids)
{
    std::vector<qint64> distinct;
    QSet<qint64> seen;
    for (const qint64 id : ids) {
        if (!seen.contains(id)) {
            seen.insert(id);
            distinct.push_back(id);
        }
    }
    return database_.transaction([distinct = std::move(distinct)](DatabaseSession& session) -> DbResult<void> {
        if (distinct.empty()) {
            return {};
        }
        if (auto deleted = deleteTrees(session, distinct); !deleted) {
            return deleted;
        }
        return TaskSql::withoutValue(session.remove(SqlCommand {
            R"(DELETE FROM "task" WHERE NOT EXISTS (SELECT 1 FROM "job" WHERE "job"."task_id" = "task"."id"))", {}}));
    });
}
