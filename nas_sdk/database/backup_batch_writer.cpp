/*
 * Takes passes until none is left, writing each in its own transaction, and reports the outcome
 * through one future. A request made while that future is open joins it; otherwise a new one is
 * created before the executor starts. A failed pass is kept, and the exception asks the executor
 * to retry.
 */
#include "nas_sdk/database/backup_batch_writer.h"

#include "nas_sdk/database/shared_database.h"

#include <stdexcept>
#include <utility>

namespace {

// How a failed run tells its executor to run again after the back-off; the executor logs it.
class BackupWriteFailed : public std::runtime_error {
public:
    explicit BackupWriteFailed(const DatabaseError& error)
        : std::runtime_error(("Backup batch write failed, kept for the next run: " + error.toString()).toStdString())
    {
    }
};

} // namespace

BackupBatchWriter::BackupBatchWriter(SharedDatabase& database)
    : database_(database)
    , executor_(Executor::VoidJob([this] { return runPasses(); }))
{
}

BackupBatchWriter::~BackupBatchWriter()
{
    finishRun(DatabaseError(DatabaseError::Kind::unavailable,
                            QStringLiteral("The backup store closed before the write was done")));
}

BackupBatchWriter::RunFuture BackupBatchWriter::requestRun()
{
    if (run_ && !run_->isCompleted()) {
        return run_->future();
    }
    run_ = std::make_unique<Completer<DbResult<void>>>();
    RunFuture future = run_->future();
    executor_.run();
    return future;
}

QCoro::Task<> BackupBatchWriter::runPasses()
{
    const std::weak_ptr<const bool> alive = alive_;
    while (std::optional<Pass> pass = takePass()) {
        QCoro::Task<DbResult<void>> writing = database_.transaction(pass->write);
        const DbResult<void> written = co_await writing;
        // The writer may be destroyed while the write is awaited. This local weak pointer is then
        // all that may be used, because touching a member would access freed memory.
        if (alive.expired()) {
            co_return;
        }
        if (!written) {
            pass->keep();
            finishRun(written);
            throw BackupWriteFailed(written.error());
        }
    }
    finishRun({});
}

void BackupBatchWriter::finishRun(const DbResult<void>& result)
{
    if (run_) {
        run_->complete(result);
    }
}
