// TaskDao: the job state changes of the transfer services.
#include "nas_sdk/database/task_dao.h"

#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_dao_batches.h"
#include "nas_sdk/database/task_sql.h"
#include "nas_sdk/executor/executor.h"

#include <QFuture>

#include <exception>
#include <string>
#include <utility>

namespace {

// Constants in one source file are initialised from top to bottom, so ofCurrentUser must stay
// above the statements that append it.
const qint64 waitingCode = taskletStatusCode(TaskletStatus::waiting);
// Serves both as the value written to pause a job and as the upper bound of the states that count
// as not yet paused.
const qint64 pauseCode = taskletStatusCode(TaskletStatus::pause);

// Both bounds are strict: jobs that are waiting, paused or further on keep their i_status. The
// choice is by direction alone, without ofCurrentUser.
const char* const resetRunning = R"(UPDATE "job" SET "i_status" = ? WHERE "i_status" > ? AND "i_status" < ?)"
                                 R"( AND "task_id" IN (SELECT "id" FROM "task" WHERE "action" = ?))";
// The services write only the signed-in user's jobs.
const std::string ofCurrentUser = TaskSql::jobOfCurrentUser();
const std::string setEngineStatus = TaskSql::setEngineStatus();
// Sent never undoes a later state (a confirmation written first stays complete).
const std::string setSent = R"(UPDATE "job" SET "i_status" = ? WHERE "id" = ? AND "i_status" < ?)" + ofCurrentUser;
// Taking up a job read earlier never undoes a later state, the user's or the engine's.
const std::string claimWhileUnchanged
    = R"(UPDATE "job" SET "i_status" = ? WHERE "id" = ? AND "i_status" <= ? AND "m_status" < ?)" + ofCurrentUser;
// An error pauses the job with its reason; a cancelled job stays cancelled.
const std::string pauseWithError
    = R"(UPDATE "job" SET "m_status" = ?, "err_msg" = ? WHERE "id" = ? AND "m_status" <= ?)" + ofCurrentUser;
// The same for a job the services have not taken up yet.
const std::string pauseWaitingWithError
    = R"(UPDATE "job" SET "m_status" = ?, "err_msg" = ? WHERE "id" = ? AND "i_status" = ? AND "m_status" <= ?)"
    + ofCurrentUser;
// A count always returns a row, so a missing job, another user's job and one already taken up all
// read as 0.
const std::string isWaiting = R"(SELECT count(*) FROM "job" WHERE "id" = ? AND "i_status" = ?)" + ofCurrentUser;

} // namespace

QCoro::Task<DbResult<qint64>> TaskDao::resetRunningJobs(JobAction action)
{
    // Waiting is bound twice, first as the new value and then as the lower bound.
    return TaskSql::runUpdate(
        database_, SqlCommand {resetRunning, {waitingCode, waitingCode, pauseCode, positionOf(action)}});
}

QCoro::Task<> TaskDao::preparedJob(qint64 id, qint64 offset)
{
    // The offset must be in the batch before the writer is run, or that run could miss it.
    batches_->offsets.put(id, offset);
    return preparedWriter().run();
}

QCoro::Task<DbResult<void>> TaskDao::prepareJobs(std::vector<std::pair<qint64, qint64>> offsets)
{
    if (offsets.empty()) {
        co_return DbResult<void> {};
    }
    // Goes around the offset batch of preparedJob: the whole list is written in one transaction,
    // and the caller gets its result.
    QCoro::Task<DbResult<void>> writing = database_.transaction(
        [offsets = std::move(offsets)](DatabaseSession& session) { return writeResumeOffsets(session, offsets); });
    co_return co_await std::move(writing);
}

QCoro::Task<DbResult<qint64>> TaskDao::sentJob(qint64 id)
{
    const qint64 sentCode = taskletStatusCode(TaskletStatus::sent);
    return TaskSql::runUpdate(database_, SqlCommand {setSent, {sentCode, id, sentCode}});
}

QCoro::Task<DbResult<qint64>> TaskDao::runJob(qint64 id)
{
    // Passes just the status and the id, with no state to compare against. claimJob is the variant
    // for a job that may have changed since it was read.
    return TaskSql::runUpdate(database_, SqlCommand {setEngineStatus, {taskletStatusCode(TaskletStatus::running), id}});
}

QCoro::Task<DbResult<qint64>> TaskDao::claimJob(qint64 id, const WatchSubscription* unaffected)
{
    const qint64 runningCode = taskletStatusCode(TaskletStatus::running);
    // Updates nothing if the job went past running or its m_status reached pause, so a result of 0
    // means the job must not be started. The bound on i_status includes running itself, so
    // claiming a running job again still counts as 1.
    auto body = [command = SqlCommand {claimWhileUnchanged, {runningCode, id, runningCode, pauseCode}}](
                    DatabaseSession& session) { return session.update(command); };
    if (unaffected != nullptr) {
        return database_.transaction(std::move(body), *unaffected);
    }
    return database_.transaction(std::move(body));
}

QCoro::Task<DbResult<CompletedAndClaimed>> TaskDao::completeAndClaimJob(
    qint64 finished, qint64 next, const WatchSubscription* unaffected)
{
    const qint64 runningCode = taskletStatusCode(TaskletStatus::running);
    auto body = [finished, claim = SqlCommand {claimWhileUnchanged, {runningCode, next, runningCode, pauseCode}}](
                    DatabaseSession& session) -> DbResult<CompletedAndClaimed> {
        // Both writes share one transaction, and the completion goes first.
        auto completed = writeCompletions(session, {finished});
        if (!completed) {
            return std::move(completed).error();
        }
        auto claimed = session.update(claim);
        if (!claimed) {
            return std::move(claimed).error();
        }
        // A failed claim is not an error. If job 7 finishes while job 9 has been paused, the
        // result is {1, false}: the completion stands and 9 is not started.
        return CompletedAndClaimed {static_cast<qint64>(completed.value().size()), claimed.value() == 1};
    };
    if (unaffected != nullptr) {
        return database_.transaction(std::move(body), *unaffected);
    }
    return database_.transaction(std::move(body));
}

QCoro::Task<> TaskDao::updateJobProgress(SendProgressMessage message)
{
    // Deltas add up while the other fields come from the newest message: 300 bytes pending and 200
    // arriving leave one entry with 500. The pending entry must be read before put replaces it.
    if (const SendProgressMessage* pending = batches_->progress.find(message.id)) {
        message.deltaBytes += pending->deltaBytes;
    }
    batches_->progress.put(message.id, message);
    return progressWriter().run();
}

QCoro::Task<DbResult<qint64>> TaskDao::completeJobs(std::vector<qint64> ids)
{
    if (ids.empty()) {
        co_return qint64 {0};
    }
    // `distinct` is for this call's own count, while completionIdSet spans calls, so an id that
    // several callers complete is queued once.
    QSet<qint64> distinct;
    for (const qint64 id : ids) {
        distinct.insert(id);
        if (!batches_->completionIdSet.contains(id)) {
            batches_->completionIdSet.insert(id);
            batches_->completionIds.push_back(id);
        }
    }
    // The waiter is registered and its future taken before the writer runs, so the outcome cannot
    // arrive unheard.
    auto waiter = std::make_shared<Completer<CompletionOutcome>>();
    batches_->completionWaiters.push_back(CompletionWaiter {waiter});
    QFuture<CompletionOutcome> written = waiter->future();
    completionWriter().run();

    CompletionOutcome outcome;
    try {
        // An exception from the future becomes an ordinary DatabaseError, so callers have one way
        // of handling failure.
        outcome = co_await written;
    } catch (const std::exception& error) {
        co_return DatabaseError(DatabaseError::Kind::unavailable,
            QStringLiteral("The completion was not written: ") + QString::fromUtf8(error.what()));
    }
    if (outcome.error) {
        co_return *outcome.error;
    }
    qint64 completed = 0;
    // The outcome may include ids queued by other calls, so only this call's are counted. For ids
    // {5, 5, 8} with 5 and 9 completed, the result is 1.
    for (const qint64 id : distinct) {
        completed += outcome.completed.contains(id) ? 1 : 0;
    }
    co_return completed;
}

QCoro::Task<DbResult<qint64>> TaskDao::completeJob(qint64 id)
{
    // Joins the same batch as completeJobs, so single completions arriving together can share a
    // write.
    return completeJobs({id});
}

QCoro::Task<DbResult<qint64>> TaskDao::errorJob(qint64 id, TaskError error)
{
    // The bound includes pause, so a job that is already paused gets the newer reason.
    return TaskSql::runUpdate(database_, SqlCommand {pauseWithError, {pauseCode, toString(error), id, pauseCode}});
}

QCoro::Task<DbResult<qint64>> TaskDao::errorAllJobs(TaskError error)
{
    // Reaches uploads only, and those whose i_status is below pause, which includes the waiting
    // ones.
    SqlCommand command {R"(UPDATE "job" SET "m_status" = ?, "err_msg" = ? WHERE "i_status" < ? AND "m_status" <= ?)"
                        R"( AND "task_id" IN (SELECT "id" FROM "task" WHERE "action" = ? AND "user_id" = )"
            + std::string(TaskSql::currentUserId) + ")",
        {pauseCode, toString(error), pauseCode, pauseCode, positionOf(JobAction::upload)}};
    return TaskSql::runUpdate(database_, std::move(command));
}

QCoro::Task<DbResult<qint64>> TaskDao::errorWaitingJob(qint64 id, TaskError error)
{
    return TaskSql::runUpdate(
        database_, SqlCommand {pauseWaitingWithError, {pauseCode, toString(error), id, waitingCode, pauseCode}});
}

QCoro::Task<DbResult<qint64>> TaskDao::completeWaitingJob(qint64 id)
{
    // The check and the completion share one transaction, so the job cannot be taken up between
    // them.
    return database_.transaction([id](DatabaseSession& session) -> DbResult<qint64> {
        auto waiting = TaskSql::selectInteger(session, SqlCommand {isWaiting, {id, waitingCode}});
        if (!waiting) {
            return std::move(waiting).error();
        }
        // Zero tells the caller that the job was no longer waiting, and nothing was written.
        if (waiting.value() == 0) {
            return qint64 {0};
        }
        auto completed = writeCompletions(session, {id});
        if (!completed) {
            return std::move(completed).error();
        }
        return static_cast<qint64>(completed.value().size());
    });
}
