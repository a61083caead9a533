// TaskDao: the batch writers of resume offsets, progress and completions.
#include "nas_sdk/database/task_dao_batches.h"

#include "nas_sdk/database/column_codec.h"
#include "nas_sdk/database/database_session.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/sqlite_statement.h"
#include "nas_sdk/database/task_sql.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/transfer/tasklet_status.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Writes three kinds of batched job changes: resume offsets, progress reports and completions.
// Each coroutine at the end takes its pending part of the shared TaskDaoBatches before it
// suspends, then hands one transaction to the database. Offsets and progress go through
// planDoneChanges, which turns a file's new done into a change for every folder above it, and then
// through updateJobsFromValues, which writes the rows in bulk. Completions work out the missing
// bytes from the stored sizes instead. In all three, folder sums move in the same transaction as
// their files, so the two must not be split.
constexpr qint64 microsPerSecond = 1'000'000;
constexpr qint64 writeSpacingMs = 1000;

// A job's new done (and the bytes moved since the last write, for its speed).
struct DoneChange {
    qint64 id = 0;
    qint64 done = 0;
    qint64 chunk = 0;
};

// A folder above changed jobs: how its done moves, and the bytes moved below it.
struct AncestorChange {
    qint64 id = 0;
    qint64 doneChange = 0;
    qint64 chunk = 0;
};

// Built by planDoneChanges before anything is written. Jobs carry an absolute done, ancestors a
// difference, because several jobs of one batch can add to the same folder.
struct DonePlan {
    std::vector<DoneChange> jobs; // the changes of jobs that exist, done as it will be written
    std::vector<AncestorChange> ancestors;
};

// The row as it stood before the batch; the differences for the folders are taken against this
// done, so it has to be read before the jobs are updated.
struct StoredJob {
    qint64 done = 0;
    bool isFile = false;
    bool complete = false;
    bool waiting = false; // i_status waiting: not taken up by a service yet
};

// What a batch of done changes may move.
enum class DoneRule {
    progress, // every existing job; a completed one keeps its done
    offset,   // only jobs still waiting: one taken up, sent or finished keeps its state
};

// Bytes per second, truncated toward zero, without overflow.
qint64 bytesPerSecond(qint64 bytes, qint64 intervalMicros)
{
    // The largest byte count whose product with 1,000,000 still fits a qint64: 9,223,372,036,854.
    // Up to there integer arithmetic is exact, for example 3,000,000 bytes in 2,000,000
    // microseconds give 1,500,000 per second. The interval must not be zero; writePendingProgress
    // passes at least one second.
    constexpr qint64 safeBytes = std::numeric_limits<qint64>::max() / microsPerSecond;
    if (bytes <= safeBytes && bytes >= -safeBytes) {
        return bytes * microsPerSecond / intervalMicros;
    }
    // Larger counts are multiplied in floating point and clamped to the qint64 range before the
    // cast back, trading exactness for range.
    const long double speed = static_cast<long double>(bytes) * microsPerSecond / intervalMicros;
    return static_cast<qint64>(
        std::clamp<long double>(speed, static_cast<long double>(std::numeric_limits<qint64>::min()),
            static_cast<long double>(std::numeric_limits<qint64>::max())));
}

std::vector<qint64> idsOf(const std::vector<DoneChange>& changes)
{
    std::vector<qint64> ids;
    ids.reserve(changes.size());
    for (const DoneChange& change : changes) {
        ids.push_back(change.id);
    }
    return ids;
}

// Reads the current done of the changed jobs and their ancestors, and works out what each
// write changes: a file's done moves every folder above it by the same amount, so the folders
// keep the sum of their files without reading their subtrees. A job that no longer exists is
// dropped, and so is one that `rule` leaves alone.
DbResult<DonePlan> planDoneChanges(DatabaseSession& session, const std::vector<DoneChange>& changes, DoneRule rule)
{
    const std::vector<qint64> ids = idsOf(changes);
    QHash<qint64, StoredJob> stored;
    QHash<qint64, std::vector<qint64>> parents;
    auto read = TaskSql::forEachChunk(
        std::span<const qint64>(ids), TaskSql::maxParameters, [&](std::span<const qint64> part) {
            const std::string list = TaskSql::inList(part.size());
            // Both queries of a chunk use the same list, but each binds its ids once, so a chunk
            // may fill the whole parameter limit.
            auto jobs = session.select(
                SqlCommand {R"(SELECT "id", "done", "is_file", "i_status" FROM "job" WHERE "id" IN )" + list,
                    TaskSql::idsOf(part)},
                [&stored](const SqliteStatement& row) -> DbResult<void> {
                    const qint64 engineCode = row.columnInt64(3);
                    stored.insert(row.columnInt64(0),
                        StoredJob {row.columnInt64(1), row.columnInt64(2) != 0,
                            engineCode == taskletStatusCode(TaskletStatus::complete),
                            engineCode == taskletStatusCode(TaskletStatus::waiting)});
                    return {};
                });
            if (!jobs) {
                return jobs;
            }
            // job_reference has a row for each ancestor at any level, not just for the direct
            // folder, so this one query finds the whole chain above a job without walking upwards.
            return session.select(
                SqlCommand {
                    R"(SELECT "child", "parent" FROM "job_reference" WHERE "child" IN )" + list, TaskSql::idsOf(part)},
                [&parents](const SqliteStatement& row) -> DbResult<void> {
                    parents[row.columnInt64(0)].push_back(row.columnInt64(1));
                    return {};
                });
        });
    if (!read) {
        return std::move(read).error();
    }

    DonePlan plan;
    // Maps a folder to its place in plan.ancestors, so that it gets one entry however many changed
    // jobs lie below it. UPDATE ... FROM applies just one matching row to a target, so two rows
    // for one folder would lose a change.
    QHash<qint64, std::size_t> ancestorIndex;
    for (const DoneChange& change : changes) {
        const auto job = stored.constFind(change.id);
        // A skipped job adds nothing to its folders either, which keeps their sums equal to what
        // is really stored.
        if (job == stored.cend() || (rule == DoneRule::offset && !job->waiting)) {
            continue;
        }
        // A late progress report must not pull a completed job back below its size. Its done
        // stays, so the folders gain no bytes from it, but its chunk still counts towards the
        // speeds.
        const qint64 done = rule == DoneRule::progress && job->complete ? job->done : change.done;
        // Only files move the sums: a file going from 100 to 250 gives each folder above it +150.
        // A folder's own done is already such a sum, and passing its change upwards would count
        // the files twice.
        const qint64 doneChange = job->isFile ? done - job->done : 0;
        plan.jobs.push_back(DoneChange {change.id, done, change.chunk});
        for (const qint64 parent : parents.value(change.id)) {
            auto position = ancestorIndex.constFind(parent);
            if (position == ancestorIndex.cend()) {
                // The size before push_back is the index of the entry about to be added. With
                // files 7 (+150) and 8 (+50) under folder 3, the first creates the entry and the
                // second raises it to +200.
                position = ancestorIndex.insert(parent, plan.ancestors.size());
                plan.ancestors.push_back(AncestorChange {parent, 0, 0});
            }
            plan.ancestors[*position].doneChange += doneChange;
            plan.ancestors[*position].chunk += change.chunk;
        }
    }
    return plan;
}

// WITH "v"(<columns>) AS (VALUES (...), ...) UPDATE "job" SET <set> FROM "v" WHERE "job"."id" =
// "v"."id", for rows of `width` integers (the first the job id) given one after another;
// `setArguments` are bound after the rows.
DbResult<void> updateJobsFromValues(DatabaseSession& session, std::string_view columns, std::size_t width,
    const std::vector<qint64>& rows, std::string_view set, const std::vector<SqlValue>& setArguments)
{
    const std::string rowPlaceholders = TaskSql::inList(width);
    // The set arguments share the parameter limit with the rows, and the division rounds down so
    // that no row is split between statements. With a limit of 100, one set argument and three
    // columns, 99 / 3 gives 33 rows.
    const std::size_t rowsPerStatement = (TaskSql::maxParameters - setArguments.size()) / width;
    return TaskSql::forEachChunk(
        std::span<const qint64>(rows), rowsPerStatement * width, [&](std::span<const qint64> part) {
            SqlCommand command {R"(WITH "v"()" + std::string(columns) + ") AS (VALUES ", {}};
            command.arguments.reserve(part.size() + setArguments.size());
            for (std::size_t index = 0; index < part.size(); index += width) {
                command.sql += index == 0 ? rowPlaceholders : ", " + rowPlaceholders;
            }
            command.sql += R"() UPDATE "job" SET )" + std::string(set) + R"( FROM "v" WHERE "job"."id" = "v"."id")";
            // Placeholders are bound in the order they appear in the text: the rows in the WITH
            // clause come first, the SET values after them. Swapping these two steps would shift
            // every value.
            command.arguments.insert(command.arguments.end(), part.begin(), part.end());
            TaskSql::append(command.arguments, setArguments);
            return TaskSql::withoutValue(session.update(command));
        });
}

// Jobs are written before ancestors, and the order matters for a folder that is in both lists: the
// ancestor's difference is added to the done just written, and the speed of the bytes below it is
// the one that remains.
DbResult<void> writeProgress(
    DatabaseSession& session, const std::vector<DoneChange>& changes, const QDateTime& flushTime, qint64 intervalMicros)
{
    auto plan = planDoneChanges(session, changes, DoneRule::progress);
    if (!plan) {
        return std::move(plan).error();
    }
    const std::vector<SqlValue> time {ColumnCodec::toSql(flushTime)};
    std::vector<qint64> jobRows;
    jobRows.reserve(plan->jobs.size() * 3);
    for (const DoneChange& job : plan->jobs) {
        jobRows.insert(jobRows.end(), {job.id, job.done, bytesPerSecond(job.chunk, intervalMicros)});
    }
    auto jobs = updateJobsFromValues(session, R"("id", "done", "speed")", 3, jobRows,
        R"("done" = "v"."done", "speed" = "v"."speed", "update_ts" = ?)", time);
    if (!jobs) {
        return jobs;
    }
    std::vector<qint64> ancestorRows;
    ancestorRows.reserve(plan->ancestors.size() * 3);
    for (const AncestorChange& ancestor : plan->ancestors) {
        ancestorRows.insert(
            ancestorRows.end(), {ancestor.id, ancestor.doneChange, bytesPerSecond(ancestor.chunk, intervalMicros)});
    }
    // The change is added to the done in the row instead of replacing it. Ancestors whose change
    // is 0 are written as well, because their speed and update time still move.
    return updateJobsFromValues(session, R"("id", "change", "speed")", 3, ancestorRows,
        R"("done" = "job"."done" + "v"."change", "speed" = "v"."speed", "update_ts" = ?)", time);
}

DbResult<void> writeOffsets(DatabaseSession& session, const std::vector<DoneChange>& changes)
{
    auto plan = planDoneChanges(session, changes, DoneRule::offset);
    if (!plan) {
        return std::move(plan).error();
    }
    std::vector<qint64> jobRows;
    for (const DoneChange& job : plan->jobs) {
        jobRows.insert(jobRows.end(), {job.id, job.done});
    }
    // Moving i_status on to prepared also closes the job to further offsets, since planDoneChanges
    // accepts an offset only while the job is waiting.
    auto jobs = updateJobsFromValues(session, R"("id", "done")", 2, jobRows, R"("i_status" = ?, "done" = "v"."done")",
        {taskletStatusCode(TaskletStatus::prepared)});
    if (!jobs) {
        return jobs;
    }
    std::vector<qint64> ancestorRows;
    for (const AncestorChange& ancestor : plan->ancestors) {
        // Neither speed nor time is written here, so a zero change, such as offset 0 for a file
        // whose done is 0, would update the folder for nothing.
        if (ancestor.doneChange != 0) {
            ancestorRows.insert(ancestorRows.end(), {ancestor.id, ancestor.doneChange});
        }
    }
    return updateJobsFromValues(
        session, R"("id", "change")", 2, ancestorRows, R"("done" = "job"."done" + "v"."change")", {});
}

} // namespace

DbResult<void> writeResumeOffsets(DatabaseSession& session, const std::vector<std::pair<qint64, qint64>>& offsets)
{
    std::vector<DoneChange> changes;
    changes.reserve(offsets.size());
    for (const auto& [id, offset] : offsets) {
        // The chunk is 0 because an offset tells where to resume and not what has just been moved;
        // writeOffsets stores no speed.
        changes.push_back(DoneChange {id, offset, 0});
    }
    return writeOffsets(session, changes);
}

// Folders are adjusted before the jobs, because what a file lacks is size minus done and becomes 0
// once the job is completed. A file of 1000 bytes with done 400 adds 600 to each folder and then
// gets done 1000. Completing it again adds 0, so a repeated id does not count twice.
DbResult<std::vector<qint64>> writeCompletions(DatabaseSession& session, const std::vector<qint64>& ids)
{
    std::vector<qint64> existing;
    auto written = TaskSql::forEachChunk(
        std::span<const qint64>(ids), TaskSql::maxParameters, [&](std::span<const qint64> part) {
            // Only the signed-in user's jobs are completed; another user's ids are left alone.
            // With each job what its folders gain: the bytes a file still lacks.
            std::vector<qint64> found;
            std::vector<std::pair<qint64, qint64>> lacking;
            auto selected = session.select(
                SqlCommand {R"(SELECT "id", "is_file", "size" - "done" FROM "job" WHERE "id" IN )"
                        + TaskSql::inList(part.size()) + TaskSql::jobOfCurrentUser(),
                    TaskSql::idsOf(part)},
                [&](const SqliteStatement& row) -> DbResult<void> {
                    found.push_back(row.columnInt64(0));
                    if (row.columnInt64(1) != 0) {
                        lacking.emplace_back(row.columnInt64(0), row.columnInt64(2));
                    }
                    return {};
                });
            if (!selected) {
                return selected;
            }
            // None of this chunk's ids matched. That is no error: the statements below are skipped
            // and their ids are simply missing from the answer.
            if (found.empty()) {
                return DbResult<void>();
            }
            // Gathered before the writes of this chunk, but handed out only if every chunk
            // succeeds; after a failure the caller gets the error alone.
            existing.insert(existing.end(), found.begin(), found.end());
            const std::string list = TaskSql::inList(found.size());
            const std::vector<SqlValue> arguments = TaskSql::idsOf(std::span<const qint64>(found));
            if (lacking.size() == 1) {
                // One file (a slot's completion): its folders by job_reference, with no grouping.
                const auto [file, change] = lacking.front();
                if (change != 0) {
                    auto ancestors = session.update(
                        SqlCommand {R"(UPDATE "job" SET "done" = "done" + ? WHERE "id" IN)"
                                    R"( (SELECT "parent" FROM "job_reference" WHERE "child" = ?))",
                            {change, file}});
                    if (!ancestors) {
                        return DbResult<void>(std::move(ancestors).error());
                    }
                }
            } else if (!lacking.empty()) {
                // Several files can share a folder, so their missing bytes are summed per folder
                // first: files lacking 600 and 100 under folder 3 become one row of +700. The list
                // may also name folders, which the is_file condition keeps out of the sum.
                auto ancestors = session.update(SqlCommand {
                    R"(UPDATE "job" SET "done" = "job"."done" + "d"."change" FROM (SELECT "link"."parent" AS "id",)"
                    R"( sum("x"."size" - "x"."done") AS "change" FROM "job" AS "x" JOIN "job_reference" AS "link")"
                    R"( ON "link"."child" = "x"."id" WHERE "x"."is_file" = 1 AND "x"."id" IN )"
                        + list + R"( GROUP BY "link"."parent") AS "d" WHERE "job"."id" = "d"."id")",
                    arguments});
                if (!ancestors) {
                    return DbResult<void>(std::move(ancestors).error());
                }
            }
            // The status comes first because its placeholder stands before the id list in the
            // statement.
            std::vector<SqlValue> completeArguments {taskletStatusCode(TaskletStatus::complete)};
            TaskSql::append(completeArguments, arguments);
            return TaskSql::withoutValue(session.update(SqlCommand {
                R"(UPDATE "job" SET "i_status" = ?, "done" = "size" WHERE "id" IN )" + list, completeArguments}));
        });
    if (!written) {
        return std::move(written).error();
    }
    return existing;
}

namespace {

// Waits `delay` on the batches' clock. The timer belongs to the batches; if they go first, the
// wait ends with an error.
QCoro::Task<> waitOn(std::shared_ptr<TaskDaoBatches> batches, std::chrono::milliseconds delay)
{
    // Once the worker is ending, a pause would only hold up its last writes.
    if (batches->ending) {
        co_return;
    }
    // The timer's callback and the batches share this completer, so it stays alive until the wait
    // is over, and whoever holds the batches can reach the wait under way through `pacing`.
    auto finished = std::make_shared<Completer<void>>();
    QFuture<void> future = finished->future();
    if (!batches->pacingTimer) {
        batches->pacingTimer = batches->clock.createTimer();
    }
    batches->pacing = finished;
    // The timer is reused between waits, so the callback is replaced before each start; otherwise
    // it would complete the previous wait's completer and leave this one pending.
    batches->pacingTimer->setCallback([finished] { finished->complete(); });
    batches->pacingTimer->start(delay, false);
    co_await future;
}

[[noreturn]] void fail(const DatabaseError& error)
{
    // Offsets and progress have no caller waiting for a result value, so their errors travel as an
    // exception to whoever awaits the run.
    throw std::runtime_error(error.toString().toStdString());
}

} // namespace

QCoro::Task<> writePendingOffsets(SharedDatabase& database, std::shared_ptr<TaskDaoBatches> batches)
{
    std::vector<DoneChange> changes;
    for (const auto& [id, offset] : batches->offsets.take()) {
        changes.push_back(DoneChange {id, offset, 0});
    }
    if (changes.empty()) {
        co_return;
    }
    // The changes are moved into the lambda, which must own them while the transaction runs.
    // `database` is not touched after the co_await below, as it may be gone by then.
    QCoro::Task<DbResult<void>> writing = database.transaction(
        [changes = std::move(changes)](DatabaseSession& session) { return writeOffsets(session, changes); });
    const DbResult<void> written = co_await std::move(writing);
    if (!written) {
        fail(written.error());
    }
}

QCoro::Task<> writePendingProgress(SharedDatabase& database, std::shared_ptr<TaskDaoBatches> batches)
{
    if (batches->progress.empty()) {
        co_return;
    }
    const QDateTime flushTime = batches->clock.now();
    // Reports closer together than a second are spread over a full one: 400 ms counts as 1,000,000
    // microseconds, while 2500 ms counts as 2,500,000. This also covers a clock that was set back,
    // where the difference is negative.
    const qint64 intervalMicros = std::max(batches->lastFlushTime.msecsTo(flushTime) * 1000, microsPerSecond);
    // Set before the write, so the time the write takes belongs to the next interval, in which the
    // reports arriving meanwhile are counted.
    batches->lastFlushTime = flushTime;
    const qint64 startMs = batches->clock.nowMs();
    std::vector<DoneChange> changes;
    for (const auto& [id, message] : batches->progress.take()) {
        changes.push_back(DoneChange {id, message.doneBytes, message.deltaBytes});
    }
    QCoro::Task<DbResult<void>> writing
        = database.transaction([changes = std::move(changes), flushTime, intervalMicros](DatabaseSession& session) {
              return writeProgress(session, changes, flushTime, intervalMicros);
          });
    const DbResult<void> written = co_await std::move(writing);
    const qint64 elapsedMs = std::max<qint64>(batches->clock.nowMs() - startMs, 0);
    Log::i(QStringLiteral("测试") + QString::number(elapsedMs));
    if (!written) {
        fail(written.error());
    }
    // Keeps progress writes at least a second apart from start to start: a write of 300 ms is
    // followed by a pause of 700 ms, one of 1200 ms by none. A failed write has already thrown and
    // does not pause.
    if (elapsedMs < writeSpacingMs) {
        QCoro::Task<> pacing = waitOn(batches, std::chrono::milliseconds(writeSpacingMs - elapsedMs));
        co_await std::move(pacing);
    }
}

QCoro::Task<> writePendingCompletions(SharedDatabase& database, std::shared_ptr<TaskDaoBatches> batches)
{
    // Ids, id set and waiters are taken together before the first suspension, so each waiter is
    // answered by the pass that holds its ids. Calls that arrive during the write collect in the
    // emptied members for the next pass.
    std::vector<qint64> ids = std::exchange(batches->completionIds, {});
    batches->completionIdSet.clear();
    const std::vector<CompletionWaiter> waiters = std::exchange(batches->completionWaiters, {});
    CompletionOutcome outcome;
    if (!ids.empty()) {
        QCoro::Task<DbResult<std::vector<qint64>>> writing = database.transaction(
            [ids = std::move(ids)](DatabaseSession& session) { return writeCompletions(session, ids); });
        const DbResult<std::vector<qint64>> written = co_await std::move(writing);
        if (written) {
            for (const qint64 id : written.value()) {
                outcome.completed.insert(id);
            }
        } else {
            // The error goes into the outcome instead of being thrown, so that the loop below
            // still answers the waiters. `completed` stays empty in that case.
            outcome.error = written.error();
        }
    }
    for (const CompletionWaiter& waiter : waiters) {
        // Every waiter gets the outcome of the whole pass, which can include ids from other calls;
        // a caller has to look up its own.
        waiter.outcome->complete(outcome);
    }
}
