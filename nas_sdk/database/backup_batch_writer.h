#pragma once

#include "nas_sdk/database/database_error.h"
#include "nas_sdk/util/completer.h"
#include "nas_sdk/executor/executor.h"

#include <QCoro/QCoroTask>
#include <QFuture>

#include <functional>
#include <memory>
#include <optional>

class DatabaseSession;
class SharedDatabase;

// The common part of the photo backup store's two batch writers: updates that arrive far more
// often than rows need writing are gathered in memory by the subclass and written in passes, one
// transaction each, by runs of an Executor (so two runs never overlap).
//
// A run is what callers wait for: requesting a write while a run is active answers that run's
// future, otherwise a new run starts at once. A run ends when nothing is pending any more, with
// success, or at the first failed pass, with its error. The updates of a failed pass are kept and
// the executor runs again after its back-off (100 ms, doubling up to 5 s, on the worker's clock),
// so nothing gathered is lost to a passing failure.
//
// Use it on the worker that made it.
class BackupBatchWriter {
public:
    using RunFuture = QFuture<DbResult<void>>;

    BackupBatchWriter(const BackupBatchWriter&) = delete;
    BackupBatchWriter& operator=(const BackupBatchWriter&) = delete;
    // A run still waited for ends with Kind::unavailable; what it had not written is dropped.
    virtual ~BackupBatchWriter();

    // A run is active or waits for its back-off.
    bool isRunning() const { return executor_.isRunning(); }

protected:
    // One pass: a transaction body (capturing values only) and what to do when it failed.
    struct Pass {
        std::function<DbResult<void>(DatabaseSession&)> write;
        std::function<void()> keep; // puts the pass's updates back into the pending state
    };

    explicit BackupBatchWriter(SharedDatabase& database);

    // The future of the active run, or of a new one started now.
    RunFuture requestRun();

    // The next pass, taking its updates out of the pending state; nothing when none are pending.
    virtual std::optional<Pass> takePass() = 0;

private:
    QCoro::Task<> runPasses();
    void finishRun(const DbResult<void>& result);

    SharedDatabase& database_;
    std::unique_ptr<Completer<DbResult<void>>> run_;
    Executor executor_;
    // Watched by runs across their awaits, so that a run whose writer is gone stops.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};
