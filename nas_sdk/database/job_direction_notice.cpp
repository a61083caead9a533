/*
 * Narrows a change of the job table to the directions of the tasks behind the changed rows, so
 * that watchers of the other direction are not woken. announced finds each row's action in the
 * memo or the database and swaps the plain table name for those built by jobTableOf; wakes then
 * matches such names against a watched one. When a direction cannot be settled, the plain name
 * stays and wakes both.
 */
#include "nas_sdk/database/job_direction_notice.h"

#include "nas_sdk/database/sql_value.h"
#include "nas_sdk/database/sqlite_connection.h"
#include "nas_sdk/database/sqlite_statement.h"

#include <algorithm>
#include <utility>


namespace JobDirectionNotice {

namespace {

const QChar separator = QLatin1Char(':');

QString baseOf(const QString& table)
{
    // A name without a separator comes back whole, so plain and directed names can be compared by
    // their table.
    const qsizetype at = table.indexOf(separator);
    return at < 0 ? table : table.left(at);
}

} // namespace

QString jobTableOf(JobAction action)
{
    return jobTable + separator + QString::number(positionOf(action));
}

bool wakes(const QString& watched, const QString& changed)
{
    if (watched == changed) {
        return true;
    }
    // "job" and any "job:<action>" wake each other; two different directions do not.
    return (!changed.contains(separator) && baseOf(watched) == changed)
        || (!watched.contains(separator) && baseOf(changed) == watched);
}

std::optional<JobAction> DirectionMemo::find(qint64 row) const
{
    const auto found = actions_.find(row);
    if (found == actions_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void DirectionMemo::remember(qint64 row, JobAction action)
{
    // A full memo is emptied as a whole before the insertion, which bounds its size; forgotten
    // rows only cost another query.
    if (actions_.size() >= capacity) {
        actions_.clear();
    }
    actions_.insert_or_assign(row, action);
}

QSet<QString> announced(SqliteConnection& connection, QSet<QString> tables, const std::vector<qint64>& jobRows,
                        DirectionMemo& memo)
{
    if (!tables.contains(jobTable) || jobRows.empty()) {
        return tables;
    }
    // Each row once: rows of several commits may repeat.
    std::vector<qint64> rows = jobRows;
    // unique drops only neighbouring repeats, hence the sort: 7, 3, 7 becomes 3, 7. The limit
    // below therefore counts distinct rows, each of which may need its own query.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.size() > rowLimit) {
        return tables;
    }
    bool upload = false;
    bool download = false;
    for (const qint64 row : rows) {
        std::optional<JobAction> action = memo.find(row);
        if (!action) {
            // One row by its key: prepared once and kept, no temporary table.
            auto statement = connection.prepareCached(
                R"(SELECT "task"."action" FROM "job" JOIN "task" ON "task"."id" = "job"."task_id" WHERE "job"."id" = ?)");
            if (!statement || !statement.value()->bind(1, SqlValue(row))) {
                return tables;
            }
            const auto found = statement.value()->step();
            if (!found || !found.value()) {
                return tables; // a row without its task: its direction is unknown
            }
            const qint64 position = statement.value()->columnInt64(0);
            // An action that is neither of the two keeps the plain name and is not remembered.
            if (position != positionOf(JobAction::upload) && position != positionOf(JobAction::download)) {
                return tables;
            }
            action = static_cast<JobAction>(position);
            memo.remember(row, *action);
        }
        (*action == JobAction::upload ? upload : download) = true;
    }
    // Reached only once every row's direction is known; the earlier returns hand `tables` back
    // untouched. Since `rows` is not empty, at least one directed name takes the place of the
    // plain one, and both do when the rows are mixed.
    tables.remove(jobTable);
    if (upload) {
        tables.insert(jobTableOf(JobAction::upload));
    }
    if (download) {
        tables.insert(jobTableOf(JobAction::download));
    }
    return tables;
}

QSet<QString> announced(SqliteConnection& connection, QSet<QString> tables, const std::vector<qint64>& jobRows)
{
    // This memo lasts for one call, so each distinct row is looked up in the database.
    DirectionMemo memo;
    return announced(connection, std::move(tables), jobRows, memo);
}

} // namespace JobDirectionNotice
