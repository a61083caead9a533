/*
 * Turns the operations on the backup table into closures over BackupQueries and hands them to the
 * shared database as a read, a transaction or a watch. The closures own their arguments and reach
 * the table only through the session they are given. The status writes are put together from a few
 * small helpers and differ in the columns they set and in the rows they accept. Completions and
 * progress reports take another path: they go to two batch writers, which gather them and run
 * their own transactions on the same database.
 */
#include "nas_sdk/database/backup_dao.h"

#include "nas_sdk/database/backup_completion_writer.h"
#include "nas_sdk/database/backup_progress_writer.h"
#include "nas_sdk/database/backup_queries.h"
#include "nas_sdk/database/database_session.h"
#include "nas_sdk/database/schema_tables.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/util/worker_context.h"

#include <QString>

#include <utility>

namespace {

QString tableName(const TableDefinition& table)
{
    return QString::fromUtf8(table.name.data(), static_cast<qsizetype>(table.name.size()));
}

// Sets the status alone; columns left unset here, such as err_msg, keep their value in the row.
BackupCompanion withStatus(TaskletStatus status)
{
    BackupCompanion values;
    values.status = status;
    return values;
}

// clearDiskFullPauses finds its rows by comparing err_msg with the same toString text, so the two
// must stay in step.
BackupCompanion pausedBy(TaskError error)
{
    BackupCompanion values = withStatus(TaskletStatus::pause);
    values.errMsg = toString(error);
    return values;
}

// Answers the changed rows of a write of `values` on row `id`.
auto writeById(BackupCompanion values, qint64 id, bool onlyActive)
{
    // With onlyActive, a row that is already at pause or above is left alone and the answer is 0,
    // not an error.
    return [values = std::move(values), id, onlyActive](DatabaseSession& session) {
        return BackupQueries::updateById(session, values, id, onlyActive);
    };
}

// A task that answers at once, for a call refused before anything is sent.
QCoro::Task<DbResult<void>> answered(DbResult<void> result)
{
    co_return result;
}

// A write that changed no row is a success here; only an error is passed on.
DbResult<void> withoutCount(DbResult<qint64> changed)
{
    if (!changed) {
        return std::move(changed).error();
    }
    return {};
}

} // namespace

// The clock is that of the worker running this constructor. In the class clock_ is declared before
// progressWriter_, so it is already bound when the writer receives it.
BackupDao::BackupDao(SharedDatabase& database)
    : database_(database)
    , clock_(WorkerContext::current().clock())
    , progressWriter_(std::make_unique<BackupProgressWriter>(database, clock_))
    , completionWriter_(std::make_unique<BackupCompletionWriter>(database))
{
}

// Defined here because the header only declares the two writer classes, and unique_ptr needs the
// complete types to delete them.
BackupDao::~BackupDao() = default;

QCoro::Task<DbResult<void>> BackupDao::appendTask(std::vector<BackupCompanion> rows)
{
    // Every row is checked before the transaction is asked for: if the third of five rows is
    // invalid, none of the five is inserted.
    for (BackupCompanion& row : rows) {
        if (auto valid = validateIntegrity(row, true); !valid) {
            return answered(std::move(valid));
        }
        applyClientDefaults(row, clock_);
    }
    // An empty batch succeeds without opening a transaction.
    if (rows.empty()) {
        return answered({});
    }
    return database_.transaction(
        [rows = std::move(rows)](DatabaseSession& session) { return BackupQueries::insertNew(session, rows); });
}

QCoro::Task<DbResult<std::vector<BackupData>>> BackupDao::getTaskWaiting()
{
    return database_.read(&BackupQueries::waitingRows);
}

QCoro::Task<DbResult<std::optional<BackupData>>> BackupDao::getTaskReady()
{
    return database_.read(&BackupQueries::readyRow);
}

QCoro::Task<DbResult<std::vector<BackupData>>> BackupDao::getSendSuccessTask()
{
    return database_.read(&BackupQueries::sentRows);
}

QCoro::Task<DbResult<BackupDao::Count>> BackupDao::getRunningCount(std::vector<TaskletStatus> codes)
{
    return database_.read([codes = std::move(codes)](DatabaseSession& session) {
        return BackupQueries::countWithStatus(session, codes);
    });
}

WatchSubscription BackupDao::watchRunning(std::vector<TaskletStatus> codes, CountCallback onCount)
{
    using Digest = BackupQueries::StatusSetDigest;
    // The watch compares digests, but the caller gets the count alone. If row 5 leaves and row 9
    // arrives, the count stays 1 while the id total goes from 5 to 9, so the callback still runs,
    // with the same count.
    auto onDigest = [onCount = std::move(onCount)](const DbResult<Digest>& digest) {
        if (digest.ok()) {
            onCount(DbResult<Count>(digest.value().count));
        } else {
            onCount(DbResult<Count>(digest.error()));
        }
    };
    // The user table is watched too, because the query joins on the current user: switching users
    // changes the result without any write to the backup table.
    return database_.watch(
        [codes = std::move(codes)](DatabaseSession& session) { return BackupQueries::digestWithStatus(session, codes); },
        {tableName(Schema::backup), tableName(Schema::user)}, skipUnchanged<Digest>(std::move(onDigest)));
}

void BackupDao::watchRunning(QObject* owner, std::vector<TaskletStatus> codes, CountCallback onCount)
{
    watchRunning(std::move(codes), std::move(onCount)).attachTo(owner);
}

// Not limited to active rows: a paused row becomes prepared as well.
QCoro::Task<DbResult<BackupDao::Count>> BackupDao::taskReady(qint64 id, qint64 done)
{
    BackupCompanion values = withStatus(TaskletStatus::prepared);
    values.done = done;
    return database_.transaction(writeById(std::move(values), id, false));
}

QCoro::Task<DbResult<BackupDao::Count>> BackupDao::modifyBackupStatus(qint64 id)
{
    return database_.transaction(writeById(withStatus(TaskletStatus::running), id, false));
}

// A row paused while its file was being sent keeps the pause, and the caller sees 0 changed rows.
QCoro::Task<DbResult<BackupDao::Count>> BackupDao::taskSent(qint64 id)
{
    return database_.transaction(writeById(withStatus(TaskletStatus::sent), id, true));
}

QCoro::Task<DbResult<BackupDao::Count>> BackupDao::taskSendFailed(qint64 id)
{
    return database_.transaction(writeById(withStatus(TaskletStatus::sendFailed), id, true));
}

QCoro::Task<DbResult<BackupDao::Count>> BackupDao::cancelTask(QSet<qint64> ids)
{
    // The ids are copied into a vector because updateByIds cuts them into contiguous chunks. An
    // empty set runs no statement and answers 0.
    return database_.transaction([ids = std::vector<qint64>(ids.begin(), ids.end())](DatabaseSession& session) {
        return BackupQueries::updateByIds(session, withStatus(TaskletStatus::cancel), ids);
    });
}

QCoro::Task<DbResult<BackupDao::Count>> BackupDao::errorTask(qint64 id, TaskError error)
{
    return database_.transaction(writeById(pausedBy(error), id, false));
}

QCoro::Task<DbResult<void>> BackupDao::errorAllWaitingTask()
{
    // Touches rows at exactly waiting; errorAllActiveTask is the wider form, for all statuses
    // below pause.
    return database_.transaction([](DatabaseSession& session) {
        return withoutCount(BackupQueries::updateWithStatus(session, pausedBy(TaskError::diskNoSpaceError),
                                                            TaskletStatus::waiting));
    });
}

QCoro::Task<DbResult<void>> BackupDao::runningStatusReset()
{
    // Rows at pause or above stay as they are, so a pause and its error text survive the reset.
    return database_.transaction([](DatabaseSession& session) {
        return withoutCount(BackupQueries::updateWithStatusBelow(session, withStatus(TaskletStatus::waiting),
                                                                 TaskletStatus::pause));
    });
}

BackupDao::WriteRun BackupDao::completeTask(std::vector<qint64> ids)
{
    return completionWriter_->add(ids);
}

BackupDao::WriteRun BackupDao::updateTaskProgress(SendProgressMessage message)
{
    return progressWriter_->add(message);
}

std::size_t BackupDao::pendingProgressRows() const
{
    return progressWriter_->pendingRows();
}

std::size_t BackupDao::pendingCompletions() const
{
    return completionWriter_->pendingIds();
}

// Stays true while a writer waits out its back-off, although the future of the failed run has
// already ended with the error.
bool BackupDao::isWriting() const
{
    return progressWriter_->isRunning() || completionWriter_->isRunning();
}
