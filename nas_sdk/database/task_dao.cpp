/*
 * Sets up the three background writers of the transfer queue and winds them down. Each writer is
 * created on first use and works on the shared batches, where pending data and pacing state live.
 */
#include "nas_sdk/database/task_dao.h"

#include "nas_sdk/database/task_dao_batches.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/executor/executor.h"

#include <utility>

TaskDao::TaskDao(SharedDatabase& database)
    : TaskDao(database, WorkerContext::current().clock())
{
}

TaskDao::TaskDao(SharedDatabase& database, Clock& clock)
    : database_(database)
    , clock_(clock)
    , batches_(std::make_shared<TaskDaoBatches>(clock))
{
}

// Defined here because the header only declares Executor, whose full type the unique_ptr members
// need for deletion.
TaskDao::~TaskDao() = default;

void TaskDao::finishWrites()
{
    // Set before the pause is completed, so a run that resumes from it already finds the flag.
    batches_->ending = true;
    if (batches_->pacingTimer) {
        batches_->pacingTimer->stop();
    }
    // The completer is taken out before it is completed, so a second call finds none and does not
    // complete it again.
    if (const std::shared_ptr<Completer<void>> pacing = std::exchange(batches_->pacing, nullptr)) {
        pacing->complete();
    }
}

bool TaskDao::isWriting() const
{
    const auto running = [](const std::unique_ptr<Executor>& writer) { return writer && writer->isJobRunning(); };
    return running(preparedWriter_) || running(progressWriter_) || running(completionWriter_);
}

Executor& TaskDao::preparedWriter()
{
    if (!preparedWriter_) {
        // The run captures the database and the batches rather than `this`, so it does not depend
        // on this object's lifetime; the database must still outlive it.
        preparedWriter_ = std::make_unique<Executor>(Executor::VoidJob(
            [database = &database_, batches = batches_] { return writePendingOffsets(*database, batches); }));
    }
    return *preparedWriter_;
}

Executor& TaskDao::progressWriter()
{
    if (!progressWriter_) {
        progressWriter_ = std::make_unique<Executor>(Executor::VoidJob(
            [database = &database_, batches = batches_] { return writePendingProgress(*database, batches); }));
    }
    return *progressWriter_;
}

Executor& TaskDao::completionWriter()
{
    if (!completionWriter_) {
        completionWriter_ = std::make_unique<Executor>(Executor::VoidJob(
            [database = &database_, batches = batches_] { return writePendingCompletions(*database, batches); }));
    }
    return *completionWriter_;
}
