/*
 * Collects row ids in a vector that keeps their order and a set that drops repeats; both are
 * filled and emptied together, and each pass takes everything gathered so far.
 */
#include "nas_sdk/database/backup_completion_writer.h"

#include "nas_sdk/database/backup_queries.h"
#include "nas_sdk/database/row_companions.h"

#include <utility>

BackupCompletionWriter::BackupCompletionWriter(SharedDatabase& database)
    : BackupBatchWriter(database)
{
}

BackupBatchWriter::RunFuture BackupCompletionWriter::add(const std::vector<qint64>& ids)
{
    // Queued before the request, because a run that starts at once ends as soon as it finds
    // nothing pending.
    keep(ids);
    return requestRun();
}

void BackupCompletionWriter::keep(const std::vector<qint64>& ids)
{
    for (const qint64 id : ids) {
        if (pendingSet_.insert(id).second) {
            pending_.push_back(id);
        }
    }
}

std::optional<BackupBatchWriter::Pass> BackupCompletionWriter::takePass()
{
    if (pending_.empty()) {
        return std::nullopt;
    }
    std::vector<qint64> ids = std::exchange(pending_, {});
    // Without this, an id put back after a failed pass would count as already queued and be lost.
    pendingSet_.clear();
    return Pass {
        [ids](DatabaseSession& session) -> DbResult<void> {
            BackupCompanion completed;
            completed.status = TaskletStatus::complete;
            auto updated = BackupQueries::updateByIds(session, completed, ids);
            if (!updated) {
                return std::move(updated).error();
            }
            return {};
        },
        [this, ids] { keep(ids); },
    };
}
