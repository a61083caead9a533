#include "nas_sdk/database/backup_dao.h"

#include "nas_sdk/database/backup_queries.h"
#include "nas_sdk/database/database_session.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/sql_value.h"

#include <string>
#include <vector>

// The writes that put rows back in line after a stop that was nobody's fault, and the pause
// of everything in flight when the device's disk is full.

QCoro::Task<DbResult<BackupDao::Count>> BackupDao::taskBackToWaiting(qint64 id)
{
    return database_.transaction([id](DatabaseSession& session) {
        BackupCompanion values;
        values.status = TaskletStatus::waiting;
        return BackupQueries::updateById(session, values, id, true);
    });
}

QCoro::Task<DbResult<BackupDao::Count>> BackupDao::clearDiskFullPauses()
{
    return database_.transaction([](DatabaseSession& session) {
        BackupCompanion values;
        values.status = TaskletStatus::waiting;
        values.errMsg = QString();
        const std::vector<SqlValue> arguments {taskletStatusCode(TaskletStatus::pause), toString(TaskError::diskNoSpaceError)};
        return session.updateRows(values, R"("status" = ? AND "err_msg" = ?)", arguments);
    });
}

QCoro::Task<DbResult<BackupDao::Count>> BackupDao::errorAllActiveTask(TaskError error)
{
    return database_.transaction([error](DatabaseSession& session) {
        BackupCompanion values;
        values.status = TaskletStatus::pause;
        values.errMsg = toString(error);
        return BackupQueries::updateWithStatusBelow(session, values, TaskletStatus::pause);
    });
}
