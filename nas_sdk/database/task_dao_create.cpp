// TaskDao: task creation and the expansion of folder jobs.
#include "nas_sdk/database/task_dao.h"

#include "nas_sdk/database/database_session.h"
#include "nas_sdk/database/safe_local_path.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/sqlite_statement.h"
#include "nas_sdk/database/task_sql.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"

#include <QDateTime>

#include <optional>
#include <string>
#include <utility>

namespace {

using TaskSql::withoutValue;

// Creates tasks, each with one root job, and later expands folder jobs into rows for their
// children. createTask and appendTask check their input first and then do all database work in one
// transaction. expand rereads the folder, inserts the children with ids chosen in advance, links
// them to every folder above and corrects the sums, in that order. A refused entry name leaves the
// transaction as a plain value, so that the pause written for the folder is kept, and
// reportRefusal turns it into the caller's error afterwards.
const char* const selectJob = R"(SELECT * FROM "job" WHERE "id" = ?)";
const char* const selectTask = R"(SELECT * FROM "task" WHERE "id" = ?)";
// sqlite_sequence remembers the highest id handed out even after its row is deleted, so ids are
// not reused: with a sequence of 12 and a highest remaining id of 10 the answer is 13. With
// neither present it is 1.
const char* const selectNextJobId
    = R"(SELECT max(ifnull((SELECT "seq" FROM "sqlite_sequence" WHERE "name" = 'job'), 0),)"
      R"( ifnull((SELECT max("id") FROM "job"), 0)) + 1)";
// Ancestry of the new jobs first..last under the folder ?1: each ancestor of the folder one
// level further away, then the folder itself at level 1.
const char* const insertAncestry
    = R"(INSERT INTO "job_reference" ("parent", "child", "level"))"
      R"( SELECT "link"."parent", "new"."id", "link"."level" + 1 FROM "job_reference" AS "link")"
      R"( JOIN "job" AS "new" ON "new"."id" BETWEEN ?2 AND ?3 WHERE "link"."child" = ?1)"
      R"( UNION ALL SELECT ?1, "new"."id", 1 FROM "job" AS "new" WHERE "new"."id" BETWEEN ?2 AND ?3)";
// Takes differences and reaches only the folders above the given job; the job's own row is set by
// finishFolder.
const char* const addToAncestors = R"(UPDATE "job" SET "size" = "size" + ?, "done" = "done" + ?)"
                                   R"( WHERE "id" IN (SELECT "parent" FROM "job_reference" WHERE "child" = ?))";
const char* const finishFolder = R"(UPDATE "job" SET "size" = ?, "done" = ?, "i_status" = ? WHERE "id" = ?)";
// The condition on m_status lets the pause through only up to the pause code, so a folder the user
// has cancelled stays cancelled.
const char* const refuseFolder = R"(UPDATE "job" SET "m_status" = ?, "err_msg" = ? WHERE "id" = ? AND "m_status" <= ?)";

DbResult<std::optional<qint64>> selectUserId(DatabaseSession& session)
{
    std::optional<qint64> id;
    auto selected = session.select(SqlCommand {std::string("SELECT ") + std::string(TaskSql::currentUserId), {}},
        [&id](const SqliteStatement& row) -> DbResult<void> {
            // A NULL means that no user is signed in, which is reported as an empty optional and
            // not as an error.
            if (!row.isNull(0)) {
                id = row.columnInt64(0);
            }
            return {};
        });
    if (!selected) {
        return std::move(selected).error();
    }
    return id;
}

DbResult<void> refusedName(const QString& name, const QString& where)
{
    return DatabaseError(DatabaseError::Kind::invalidData,
        QStringLiteral("Refused the entry name \"") + name + QStringLiteral("\" of ") + where
            + QStringLiteral(": it could lead outside the download folder"));
}

// One insert of many whole job rows (every field present, the same columns in each).
DbResult<void> insertJobs(DatabaseSession& session, std::span<const JobCompanion> rows)
{
    // The first row supplies the column list below, so there has to be one.
    if (rows.empty()) {
        return {};
    }
    const std::vector<ColumnValue> first = rows.front().toColumns();
    const std::size_t width = first.size();
    std::string columns;
    std::string rowPlaceholders = SqlText::inPlaceholders(width);
    for (const ColumnValue& column : first) {
        columns += (columns.empty() ? "" : ", ") + SqlText::quoted(column.column);
    }
    // Whole rows per statement, rounded down: with a limit of 100 parameters and 12 columns, 8
    // rows use 96 of them.
    return TaskSql::forEachChunk(rows, TaskSql::maxParameters / width, [&](std::span<const JobCompanion> part) {
        SqlCommand command {R"(INSERT INTO "job" ()" + columns + ") VALUES ", {}};
        command.sql.reserve(command.sql.size() + part.size() * (rowPlaceholders.size() + 2));
        command.arguments.reserve(part.size() * width);
        for (std::size_t index = 0; index < part.size(); ++index) {
            command.sql += index == 0 ? rowPlaceholders : ", " + rowPlaceholders;
            std::vector<ColumnValue> values = part[index].toColumns();
            // A row with more or fewer values would shift all that follow into the wrong columns.
            // Only the number is compared, so callers must fill the same fields in every row.
            if (values.size() != width) {
                return DbResult<void>(DatabaseError(
                    DatabaseError::Kind::internal, QStringLiteral("Job rows of one insert differ in their columns")));
            }
            for (ColumnValue& value : values) {
                command.arguments.push_back(std::move(value.value));
            }
        }
        return withoutValue(session.insert(command));
    });
}

// Owned by the transaction's lambda. Each child must have name, isFile and size, which expand
// reads without checking; appendTask validates the children beforehand.
struct Expansion {
    qint64 folderId = 0;
    std::vector<JobCompanion> children;
    QDateTime now;
};

// The body of appendTask: answers the refused entry name, or nothing when the children were
// written.
DbResult<std::optional<QString>> expand(DatabaseSession& session, const Expansion& expansion)
{
    auto folder = session.selectFirst<JobData>(SqlCommand {selectJob, {expansion.folderId}});
    if (!folder) {
        return std::move(folder).error();
    }
    // The folder may have been deleted between its listing and this transaction.
    if (!folder->has_value()) {
        return DatabaseError(DatabaseError::Kind::invalidData,
            QStringLiteral("The folder job %1 no longer exists").arg(expansion.folderId));
    }
    const JobData& parent = *folder.value();
    auto task = session.selectFirst<TaskData>(SqlCommand {selectTask, {parent.taskId}});
    if (!task) {
        return std::move(task).error();
    }
    if (task->has_value() && task.value()->action == JobAction::download) {
        for (const JobCompanion& child : expansion.children) {
            // This runs before any insert, so a single refused name means that none of the
            // folder's children are written. The folder is paused with an error instead.
            if (!isSafeRelativeName(*child.name)) {
                auto refused = session.update(SqlCommand {refuseFolder,
                    {taskletStatusCode(TaskletStatus::pause), toString(TaskError::sourceAccessError), parent.id,
                        taskletStatusCode(TaskletStatus::pause)}});
                if (!refused) {
                    return std::move(refused).error();
                }
                return std::optional<QString>(*child.name);
            }
        }
    }

    auto nextId = TaskSql::selectInteger(session, SqlCommand {selectNextJobId, {}});
    if (!nextId) {
        return std::move(nextId).error();
    }
    std::vector<JobCompanion> rows;
    rows.reserve(expansion.children.size());
    qint64 total = 0;
    qint64 filesDone = 0;
    for (const JobCompanion& child : expansion.children) {
        JobCompanion row;
        // Ids are consecutive from nextId (13, 14, 15 and so on), which lets insertAncestry
        // address all new jobs as one range.
        row.id = nextId.value() + static_cast<qint64>(rows.size());
        row.taskId = parent.taskId;
        row.name = child.name;
        row.isFile = child.isFile;
        row.duplication = parent.duplication;
        row.updateTs = expansion.now;
        row.iStatus = child.iStatus.value_or(TaskletStatus::waiting);
        // Taken from the folder as stored now, so children of a folder paused or cancelled in the
        // meantime start out in that same state.
        row.mStatus = parent.mStatus;
        row.size = child.size;
        row.done = child.done.value_or(0);
        row.speed = 0;
        row.errMsg = child.errMsg.value_or(QString());
        total += *row.size;
        // Sizes of all children count, but done only from files. Files of 500 (200 done) and 300
        // (0 done) give a total of 800 and a done of 200.
        if (*row.isFile) {
            filesDone += *row.done;
        }
        rows.push_back(std::move(row));
    }
    if (auto inserted = insertJobs(session, rows); !inserted) {
        return std::move(inserted).error();
    }
    if (!rows.empty()) {
        const qint64 firstId = nextId.value();
        const qint64 lastId = firstId + static_cast<qint64>(rows.size()) - 1;
        // The statement joins the job table, so the children must already be inserted. For folder
        // 5 inside root 1, child 13 gets the rows (1, 13, level 2) and (5, 13, level 1).
        if (auto linked = session.insert(SqlCommand {insertAncestry, {parent.id, firstId, lastId}}); !linked) {
            return std::move(linked).error();
        }
    }
    // The folders above already include this folder's old values, so only the difference is passed
    // up: a folder stored with 300 that now totals 800 adds 500.
    const qint64 sizeChange = total - parent.size;
    const qint64 doneChange = filesDone - parent.done;
    if (sizeChange != 0 || doneChange != 0) {
        if (auto added = session.update(SqlCommand {addToAncestors, {sizeChange, doneChange, parent.id}}); !added) {
            return std::move(added).error();
        }
    }
    // Runs for an empty folder too, which ends complete with size 0. Complete here means that the
    // folder has been expanded, not that its files have been transferred.
    auto finished = session.update(
        SqlCommand {finishFolder, {total, filesDone, taskletStatusCode(TaskletStatus::complete), parent.id}});
    if (!finished) {
        return std::move(finished).error();
    }
    return std::optional<QString>();
}

// Lets functions that are not coroutines themselves return an early error as a finished task.
QCoro::Task<DbResult<void>> failed(DatabaseError error)
{
    co_return error;
}

// The outcome of an expansion: a refused entry name becomes the caller's error.
QCoro::Task<DbResult<void>> reportRefusal(QCoro::Task<DbResult<std::optional<QString>>> expansion, qint64 folderId)
{
    const DbResult<std::optional<QString>> outcome = co_await std::move(expansion);
    if (!outcome) {
        co_return outcome.error();
    }
    if (!outcome.value()) {
        co_return DbResult<void>();
    }
    const QString where = QStringLiteral("folder job %1").arg(folderId);
    Log::e(QStringLiteral("appendTask: refused the entry name \"") + *outcome.value() + QStringLiteral("\" of ") + where
        + QStringLiteral("; the folder is paused with sourceAccessError"));
    co_return refusedName(*outcome.value(), where).error();
}

} // namespace

QCoro::Task<DbResult<std::optional<qint64>>> TaskDao::getUserId()
{
    return database_.read(&selectUserId);
}

QCoro::Task<DbResult<void>> TaskDao::createTask(std::vector<TaskCreate> requests)
{
    // All names are checked before the transaction starts, so one refused name means that no task
    // of the call is created.
    for (const TaskCreate& request : requests) {
        if (request.taskCompanion.action == JobAction::download && !isSafeRelativeName(request.name)) {
            return failed(refusedName(request.name, QStringLiteral("a new download")).error());
        }
    }
    return database_.transaction(
        [requests = std::move(requests), now = clock_.now()](DatabaseSession& session) -> DbResult<void> {
            auto userId = selectUserId(session);
            if (!userId) {
                return std::move(userId).error();
            }
            // Without a signed-in user there is no owner for the tasks; the call succeeds and
            // writes nothing.
            if (!userId->has_value()) {
                return {};
            }
            for (const TaskCreate& request : requests) {
                TaskCompanion task = request.taskCompanion;
                task.userId = *userId.value();
                task.duplication = task.duplication.value_or(DuplicateOperation::override);
                auto taskId = session.insertRow(task);
                if (!taskId) {
                    return std::move(taskId).error();
                }
                // A root job has no folder above it, so it needs no job_reference rows. It takes
                // the task's duplication choice, which expand later copies from folder to child.
                JobCompanion root = JobCompanion::insert(request.name, request.isFile, request.size);
                root.taskId = taskId.value();
                root.duplication = task.duplication;
                root.updateTs = now;
                if (auto inserted = session.insertRow(root); !inserted) {
                    return std::move(inserted).error();
                }
            }
            return {};
        });
}

QCoro::Task<DbResult<void>> TaskDao::appendTask(JobDetail parent, std::vector<JobCompanion> children)
{
    for (const JobCompanion& child : children) {
        if (auto valid = validateIntegrity(child, true); !valid) {
            return failed(std::move(valid).error());
        }
    }
    // Only the id of `parent` is used. Its other values may be out of date, so expand reads the
    // row again inside the transaction.
    const qint64 folderId = parent.id();
    Expansion expansion {folderId, std::move(children), clock_.now()};
    return reportRefusal(database_.transaction([expansion = std::move(expansion)](
                                                   DatabaseSession& session) { return expand(session, expansion); }),
        folderId);
}
