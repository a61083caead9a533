#pragma once

#include "nas_sdk/database/backup_batch_writer.h"

#include <QtGlobal>

#include <cstddef>
#include <unordered_set>
#include <vector>

// The completion writer of the photo backup store: the ids of rows the device confirmed are
// gathered, and each pass marks every id gathered so far `complete` in one transaction. Ids that
// arrive while a pass is written are taken by the next pass.
class BackupCompletionWriter final : public BackupBatchWriter {
public:
    explicit BackupCompletionWriter(SharedDatabase& database);

    // Queues the ids; answers the future of the run that will write them.
    RunFuture add(const std::vector<qint64>& ids);

    // Ids not yet taken by a pass.
    std::size_t pendingIds() const { return pending_.size(); }

private:
    std::optional<Pass> takePass() override;
    void keep(const std::vector<qint64>& ids);

    // In the order they first arrived, each once.
    std::vector<qint64> pending_;
    std::unordered_set<qint64> pendingSet_;
};
