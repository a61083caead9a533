#pragma once

// Inside TaskDao: the state of its batch writers and their runs.

#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/pending_by_job.h"
#include "nas_sdk/transfer/send_progress_message.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/completer.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QSet>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DatabaseSession;
class SharedDatabase;

// What one completeJobs call learns when its ids have been written.
struct CompletionOutcome {
    std::optional<DatabaseError> error;
    QSet<qint64> completed; // the ids of the pass that named a job
};

// One completeJobs call waiting for the pass that writes its ids.
struct CompletionWaiter {
    std::shared_ptr<Completer<CompletionOutcome>> outcome;
};

struct TaskDaoBatches {
    explicit TaskDaoBatches(Clock& workerClock)
        : clock(workerClock)
        , lastFlushTime(workerClock.now())
    {
    }

    Clock& clock;
    // Resume offsets not yet written; a later one replaces an earlier one.
    PendingByJob<qint64> offsets;
    // The newest progress report of each job, with the chunk bytes of the ones it replaced.
    PendingByJob<SendProgressMessage> progress;
    // The start of the previous progress write (construction time before the first).
    QDateTime lastFlushTime;
    // Waits out the rest of a progress write's second, and the wait under way.
    std::unique_ptr<ClockTimer> pacingTimer;
    std::shared_ptr<Completer<void>> pacing;
    // The worker is ending: no more pauses.
    bool ending = false;
    // Ids to complete, first-entered order, and the calls that wait for them.
    std::vector<qint64> completionIds;
    QSet<qint64> completionIdSet;
    std::vector<CompletionWaiter> completionWaiters;
};

// Completes the jobs (done = size) after moving every folder above a file by what the file
// still lacked; answers the ids that named a job (the signed-in user's only).
DbResult<std::vector<qint64>> writeCompletions(DatabaseSession& session, const std::vector<qint64>& ids);

// The offset writer's write for (job id, offset) pairs given at once: i_status prepared with the
// offset as done, the folders above adjusted, only jobs still waiting.
DbResult<void> writeResumeOffsets(DatabaseSession& session, const std::vector<std::pair<qint64, qint64>>& offsets);

// The writers' jobs. Each uses `database` only before its first suspension, so a run that
// outlives its TaskDao (and database) touches only `batches`, which it holds.
QCoro::Task<> writePendingOffsets(SharedDatabase& database, std::shared_ptr<TaskDaoBatches> batches);
QCoro::Task<> writePendingProgress(SharedDatabase& database, std::shared_ptr<TaskDaoBatches> batches);
QCoro::Task<> writePendingCompletions(SharedDatabase& database, std::shared_ptr<TaskDaoBatches> batches);
