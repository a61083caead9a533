#pragma once

#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/row_companions.h"
#include "nas_sdk/database/row_records.h"
#include "nas_sdk/transfer/send_progress_message.h"
#include "nas_sdk/transfer/tasklet_status.h"

#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <vector>

class DatabaseSession;

// The statements of the photo backup store, run inside a transaction on the database worker.
// Reads see only the current user's rows (joined to the user row whose `current` is 1); writes go
// by row id, except the two that reset every user's rows.
namespace BackupQueries {

// The most waiting rows one read hands out.
inline constexpr int waitingBatchSize = 100;
// Ids bound in one statement; longer lists are written in several statements of one transaction.
inline constexpr std::size_t idsPerStatement = 500;

// Inserts all rows (client defaults already filled in), skipping any whose (user_id, asset_id)
// is already present; that existing row is left unchanged.
DbResult<void> insertNew(DatabaseSession& session, const std::vector<BackupCompanion>& rows);

// The current user's waiting rows, at most waitingBatchSize.
DbResult<std::vector<BackupData>> waitingRows(DatabaseSession& session);
// One of the current user's rows that is prepared or running.
DbResult<std::optional<BackupData>> readyRow(DatabaseSession& session);
// The current user's sent rows, newest update first.
DbResult<std::vector<BackupData>> sentRows(DatabaseSession& session);
// How many of the current user's rows have a status in `statuses`.
DbResult<qint64> countWithStatus(DatabaseSession& session, const std::vector<TaskletStatus>& statuses);

// Which of the current user's rows have a status in `statuses`, in brief: their number and the
// totals of their ids and statuses. Rows that left and others that came in its place between
// two reads change it even when their number stays.
struct StatusSetDigest {
    qint64 count = 0;
    qint64 idTotal = 0;
    qint64 statusTotal = 0;

    bool operator==(const StatusSetDigest&) const = default;
};
DbResult<StatusSetDigest> digestWithStatus(DatabaseSession& session, const std::vector<TaskletStatus>& statuses);

// Writes the present fields of `values` on row `id`; with `onlyActive`, only while its status is
// below 8. Answers the changed rows.
DbResult<qint64> updateById(DatabaseSession& session, const BackupCompanion& values, qint64 id, bool onlyActive);
// Writes the present fields of `values` on every row whose id is in `ids`; answers the changed rows.
DbResult<qint64> updateByIds(DatabaseSession& session, const BackupCompanion& values, const std::vector<qint64>& ids);
// Writes the present fields of `values` on every row, of any user, whose status is `status`.
DbResult<qint64> updateWithStatus(DatabaseSession& session, const BackupCompanion& values, TaskletStatus status);
// The same for every row, of any user, whose status code is below that of `status`.
DbResult<qint64> updateWithStatusBelow(DatabaseSession& session, const BackupCompanion& values, TaskletStatus status);

// Writes one progress report at `nowUs` (BackupProgress::update on the stored row); nothing when
// the row is gone or the report is dropped.
DbResult<void> writeProgress(DatabaseSession& session, const SendProgressMessage& message, qint64 nowUs);

} // namespace BackupQueries
