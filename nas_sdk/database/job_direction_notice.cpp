#include "nas_sdk/database/job_direction_notice.h"

#include "nas_sdk/database/sql_value.h"
#include "nas_sdk/database/sqlite_connection.h"
#include "nas_sdk/database/sqlite_statement.h"

#include <algorithm>


namespace JobDirectionNotice {

namespace {

const QChar separator = QLatin1Char(':');

QString baseOf(const QString& table)
{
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

QSet<QString> announced(SqliteConnection& connection, QSet<QString> tables, const std::vector<qint64>& jobRows)
{
    if (!tables.contains(jobTable) || jobRows.empty()) {
        return tables;
    }
    // Each row once: the lookup counts rows, and rows of several commits may repeat.
    std::vector<qint64> rows = jobRows;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.size() > rowLimit) {
        return tables;
    }
    // One text for any number of rows (the ids as a JSON array), so the statement is prepared
    // once and kept: this runs after every commit that changed jobs.
    QString list = QStringLiteral("[");
    for (const qint64 id : rows) {
        if (list.size() > 1) {
            list += QLatin1Char(',');
        }
        list += QString::number(id);
    }
    list += QLatin1Char(']');
    auto statement = connection.prepareCached(
        R"(SELECT "task"."action", count(*) FROM "job" JOIN "task" ON "task"."id" = "job"."task_id")"
        R"( WHERE "job"."id" IN (SELECT "value" FROM json_each(?)) GROUP BY "task"."action")");
    if (!statement || !statement.value()->bind(1, SqlValue(list))) {
        return tables;
    }
    QSet<QString> directions;
    qint64 found = 0;
    for (;;) {
        const auto row = statement.value()->step();
        if (!row) {
            return tables;
        }
        if (!row.value()) {
            break;
        }
        const qint64 action = statement.value()->columnInt64(0);
        if (action != positionOf(JobAction::upload) && action != positionOf(JobAction::download)) {
            return tables;
        }
        directions.insert(jobTableOf(static_cast<JobAction>(action)));
        found += statement.value()->columnInt64(1);
    }
    if (found != static_cast<qint64>(rows.size())) {
        // A row without its task: its direction is unknown.
        return tables;
    }
    tables.remove(jobTable);
    return tables.unite(directions);
}

} // namespace JobDirectionNotice
