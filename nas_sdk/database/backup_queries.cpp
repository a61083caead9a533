/*
 * Builds and runs the statements on the backup table, each function on a session that its caller
 * has opened. The list, count and digest reads share one join that keeps the current user's rows,
 * while the writes pick rows by id or status for any user. No function opens a transaction, so
 * insertNew and updateByIds, which may run several statements, are all-or-nothing only inside the
 * caller's. The first failing statement ends a function with its error.
 */
#include "nas_sdk/database/backup_queries.h"

#include "nas_sdk/database/backup_progress.h"
#include "nas_sdk/database/database_session.h"
#include "nas_sdk/database/sql_text.h"
#include "nas_sdk/database/sqlite_statement.h"

#include <algorithm>
#include <set>
#include <span>
#include <string>

namespace BackupQueries {

namespace {

// Ends inside the WHERE clause, so the reads add their own conditions with AND. The three strings
// after it are built from it at start-up and must stay below it.
const std::string ofCurrentUser =
    R"( FROM "backup" INNER JOIN "user" ON "user"."id" = "backup"."user_id" WHERE "user"."current" = 1)";
const std::string currentUserRows = R"(SELECT "backup".*)" + ofCurrentUser;
const std::string currentUserCount = "SELECT count(*)" + ofCurrentUser;
// In SQLite the sum over no rows is NULL; coalesce turns it into 0, so an empty set gives 0, 0, 0.
const std::string currentUserDigest = R"(SELECT count(*), coalesce(sum("backup"."id"), 0), coalesce(sum("backup"."status"), 0))" + ofCurrentUser;
// SQLite accepts this conflict target only when a unique constraint covers exactly these two
// columns.
const char* const ignoreKnownAsset = R"( ON CONFLICT ("user_id", "asset_id") DO NOTHING)";
const char* const selectById = R"(SELECT * FROM "backup" WHERE "id" = ? LIMIT 1)";
const char* const byId = R"("id" = ?)";
const char* const activeById = R"("id" = ? AND "status" < ?)";
const char* const withStatus = R"("status" = ?)";
const char* const withStatusBelow = R"("status" < ?)";

qint64 code(TaskletStatus status)
{
    return taskletStatusCode(status);
}

} // namespace

DbResult<void> insertNew(DatabaseSession& session, const std::vector<BackupCompanion>& rows)
{
    for (const BackupCompanion& row : rows) {
        if (auto valid = validateIntegrity(row, true); !valid) {
            return std::move(valid).error();
        }
        // Rows may set different columns, so the statement is built for each row. Its text and its
        // values come from the same list, which keeps them in step.
        const std::vector<ColumnValue> columns = row.toColumns();
        std::string sql = SqlText::insertInto(BackupCompanion::table.name, columns) + ignoreKnownAsset;
        if (auto inserted = session.insert(SqlCommand {std::move(sql), SqlText::valuesOf(columns)}); !inserted) {
            return std::move(inserted).error();
        }
    }
    return {};
}

DbResult<std::vector<BackupData>> waitingRows(DatabaseSession& session)
{
    // The arguments follow the placeholders: the status first, then the row limit.
    return session.selectRecords<BackupData>(SqlCommand {currentUserRows + R"( AND "backup"."status" = ? LIMIT ?)",
                                                         {code(TaskletStatus::waiting), waitingBatchSize}});
}

DbResult<std::optional<BackupData>> readyRow(DatabaseSession& session)
{
    return session.selectFirst<BackupData>(
        SqlCommand {currentUserRows + R"( AND "backup"."status" IN (?, ?) LIMIT 1)",
                    {code(TaskletStatus::prepared), code(TaskletStatus::running)}});
}

DbResult<std::vector<BackupData>> sentRows(DatabaseSession& session)
{
    return session.selectRecords<BackupData>(
        SqlCommand {currentUserRows + R"( AND "backup"."status" = ? ORDER BY "backup"."update_ts" DESC)",
                    {code(TaskletStatus::sent)}});
}

DbResult<qint64> countWithStatus(DatabaseSession& session, const std::vector<TaskletStatus>& statuses)
{
    // The set drops repeated statuses, so the number of placeholders, taken from its size, matches
    // the arguments: waiting, running, waiting gives two of each.
    std::set<qint64> codes;
    for (const TaskletStatus status : statuses) {
        codes.insert(code(status));
    }
    std::vector<SqlValue> arguments(codes.begin(), codes.end());
    qint64 count = 0;
    // A count without GROUP BY yields exactly one row, even when nothing matches, so the callback
    // runs once.
    auto selected = session.select(
        SqlCommand {currentUserCount + R"( AND "backup"."status" IN )" + SqlText::inPlaceholders(codes.size()),
                    std::move(arguments)},
        [&count](const SqliteStatement& row) -> DbResult<void> {
            count = row.columnInt64(0);
            return {};
        });
    if (!selected) {
        return std::move(selected).error();
    }
    return count;
}

// The status total catches what the other two miss: when row 7 moves between two of the given
// statuses, the count and the id total stay the same, but the status total changes.
DbResult<StatusSetDigest> digestWithStatus(DatabaseSession& session, const std::vector<TaskletStatus>& statuses)
{
    std::set<qint64> codes;
    for (const TaskletStatus status : statuses) {
        codes.insert(code(status));
    }
    std::vector<SqlValue> arguments(codes.begin(), codes.end());
    StatusSetDigest digest;
    auto selected = session.select(
        SqlCommand {currentUserDigest + R"( AND "backup"."status" IN )" + SqlText::inPlaceholders(codes.size()),
                    std::move(arguments)},
        [&digest](const SqliteStatement& row) -> DbResult<void> {
            digest.count = row.columnInt64(0);
            digest.idTotal = row.columnInt64(1);
            digest.statusTotal = row.columnInt64(2);
            return {};
        });
    if (!selected) {
        return std::move(selected).error();
    }
    return digest;
}

DbResult<qint64> updateById(DatabaseSession& session, const BackupCompanion& values, qint64 id, bool onlyActive)
{
    // The status test is part of the UPDATE itself, so no other write can come between the check
    // and the change.
    if (onlyActive) {
        return session.updateRows(values, activeById, {id, code(TaskletStatus::pause)});
    }
    return session.updateRows(values, byId, {id});
}

DbResult<qint64> updateByIds(DatabaseSession& session, const BackupCompanion& values, const std::vector<qint64>& ids)
{
    qint64 changed = 0;
    // SQLite limits the bound parameters of a statement, so a long list is split: one id more than
    // two full chunks makes three statements, the last with a single id. An empty list skips the
    // loop and answers 0.
    for (std::size_t first = 0; first < ids.size(); first += idsPerStatement) {
        const std::span<const qint64> chunk =
            std::span(ids).subspan(first, std::min(idsPerStatement, ids.size() - first));
        const std::string where = R"("id" IN )" + SqlText::inPlaceholders(chunk.size());
        auto updated = session.updateRows(values, where, std::vector<SqlValue>(chunk.begin(), chunk.end()));
        if (!updated) {
            return std::move(updated).error();
        }
        changed += updated.value();
    }
    return changed;
}

DbResult<qint64> updateWithStatus(DatabaseSession& session, const BackupCompanion& values, TaskletStatus status)
{
    return session.updateRows(values, withStatus, {code(status)});
}

DbResult<qint64> updateWithStatusBelow(DatabaseSession& session, const BackupCompanion& values, TaskletStatus status)
{
    return session.updateRows(values, withStatusBelow, {code(status)});
}

DbResult<void> writeProgress(DatabaseSession& session, const SendProgressMessage& message, qint64 nowUs)
{
    // Read in the same session as the write below, because the interval and the speed are measured
    // from the row's last update_ts and done.
    auto row = session.selectFirst<BackupData>(SqlCommand {selectById, {message.id}});
    if (!row) {
        return std::move(row).error();
    }
    // The row no longer exists. This has to be a success: an error would make the progress writer
    // put the report back and try it again.
    if (!row.value()) {
        return {};
    }
    const std::optional<BackupCompanion> values = BackupProgress::update(*row.value(), message, nowUs);
    // A report that comes too soon, say 200,000 µs after the last write, is dropped as a success
    // too, so it is not queued again.
    if (!values) {
        return {};
    }
    if (auto updated = session.updateRows(*values, byId, {message.id}); !updated) {
        return std::move(updated).error();
    }
    return {};
}

} // namespace BackupQueries
