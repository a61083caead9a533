/*
 * Queues progress reports and hands them out as passes of one row each, so a failed write puts
 * back a single report.
 */
#include "nas_sdk/database/backup_progress_writer.h"

#include "nas_sdk/database/backup_queries.h"
#include "nas_sdk/util/clock.h"

namespace {

constexpr qint64 microsecondsPerMillisecond = 1000;

} // namespace

BackupProgressWriter::BackupProgressWriter(SharedDatabase& database, const Clock& clock)
    : BackupBatchWriter(database)
    , clock_(clock)
{
}

BackupBatchWriter::RunFuture BackupProgressWriter::add(const SendProgressMessage& message)
{
    pending_.push(message);
    return requestRun();
}

std::optional<BackupBatchWriter::Pass> BackupProgressWriter::takePass()
{
    const std::optional<SendProgressMessage> message = pending_.takeFirst();
    if (!message) {
        return std::nullopt;
    }
    // The time is taken with the pass, not when the report arrived, and the body gets it as a
    // value. A report put back after a failure is stamped anew by its next pass.
    const qint64 nowUs = clock_.nowMs() * microsecondsPerMillisecond;
    return Pass {
        [report = *message, nowUs](DatabaseSession& session) {
            return BackupQueries::writeProgress(session, report, nowUs);
        },
        [this, report = *message] { pending_.keep(report); },
    };
}
