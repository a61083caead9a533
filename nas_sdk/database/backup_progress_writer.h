#pragma once

#include "nas_sdk/database/backup_batch_writer.h"
#include "nas_sdk/database/backup_progress_queue.h"
#include "nas_sdk/transfer/send_progress_message.h"

#include <cstddef>

class Clock;

// The progress writer of the photo backup store. Reports are gathered per row; each pass writes
// the newest report of the row that reported first, in its own transaction, and drops it when
// the row was written less than half a second ago unless it is the file's final report
// (BackupProgress). Reports of a row that arrive while its pass is written make a new entry at
// the end. Time is the worker's clock.
class BackupProgressWriter final : public BackupBatchWriter {
public:
    BackupProgressWriter(SharedDatabase& database, const Clock& clock);

    // Queues the report; answers the future of the run that will write it.
    RunFuture add(const SendProgressMessage& message);

    // Rows with a report not yet taken by a pass.
    std::size_t pendingRows() const { return pending_.size(); }

private:
    std::optional<Pass> takePass() override;

    const Clock& clock_;
    BackupProgressQueue pending_;
};
