/*
 * Builds the SQL fragments that job and task statements are assembled from, turns lists of
 * statuses, actions and ids into bound values, and collects the rows of selects. The fixed
 * fragments are built once in function-local statics and handed out by reference. The readers work
 * in a session the caller already has and pass every row to a lambda. An error from a row or from
 * the select is returned in place of the rows gathered so far.
 */
#include "nas_sdk/database/task_sql.h"

#include "nas_sdk/database/row_records.h"
#include "nas_sdk/database/schema_tables.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/sqlite_statement.h"
#include "nas_sdk/database/sql_text.h"

namespace TaskSql {

namespace {

    // The alias is a single quoted identifier with a dot inside, so a column id of the table job
    // is listed as "job"."id" AS "job.id". Columns of the same name in two tables therefore stay
    // apart in the result.
    template <std::size_t count>
    void appendColumns(std::string& list, std::string_view table, const std::array<ColumnDefinition, count>& columns)
    {
        for (const ColumnDefinition& column : columns) {
            // Tests the list and not the loop position, so a second call continues the list that
            // the first one began.
            if (!list.empty()) {
                list += ", ";
            }
            list += SqlText::quoted(table) + '.' + SqlText::quoted(column.name) + " AS "
                + SqlText::quoted(std::string(table) + '.' + std::string(column.name));
        }
    }

} // namespace

const std::string& detailColumns()
{
    static const std::string list = [] {
        std::string columns;
        appendColumns(columns, Schema::job.name, Schema::jobColumns);
        appendColumns(columns, Schema::task.name, Schema::taskColumns);
        return columns;
    }();
    return list;
}

std::string subtreeMinStatus(std::string_view jobAlias)
{
    // The outer min() has two arguments and is SQLite's scalar function, which gives NULL when
    // either argument is NULL; the inner one is the aggregate, which gives NULL over no rows. The
    // ifnull therefore falls back to the job's own status when it has no links. An own status of 5
    // with linked jobs at 3 and 7 gives 3; without links it stays 5.
    const std::string job = SqlText::quoted(jobAlias);
    return "min(" + job
        + R"(."r_status", ifnull((SELECT min("below"."r_status") FROM "job_reference" AS "link")"
          R"( JOIN "job" AS "below" ON "below"."id" = "link"."child" WHERE "link"."parent" = )"
        + job + R"(."id"), )" + job + R"(."r_status")))";
}

std::string inList(std::size_t count)
{
    return SqlText::inPlaceholders(count);
}

std::vector<SqlValue> codesOf(const std::vector<TaskletStatus>& statuses)
{
    // Keeps order and duplicates, so the values fit an inList() of the same count.
    std::vector<SqlValue> codes;
    codes.reserve(statuses.size());
    for (const TaskletStatus status : statuses) {
        codes.emplace_back(taskletStatusCode(status));
    }
    return codes;
}

std::vector<SqlValue> positionsOf(const std::vector<JobAction>& actions)
{
    std::vector<SqlValue> positions;
    positions.reserve(actions.size());
    for (const JobAction action : actions) {
        positions.emplace_back(positionOf(action));
    }
    return positions;
}

std::vector<SqlValue> idsOf(std::span<const qint64> ids)
{
    return {ids.begin(), ids.end()};
}

DbResult<std::vector<JobDetail>> selectDetails(DatabaseSession& session, const SqlCommand& command)
{
    std::vector<JobDetail> details;
    // The outer optional tells whether the column was looked up, the inner one whether the select
    // has it. The look-up happens on the first row and holds for the rest.
    std::optional<std::optional<int>> minStatusColumn;
    auto selected = session.select(command, [&](const SqliteStatement& row) -> DbResult<void> {
        auto job = JobData::map(row, Schema::job.name);
        if (!job) {
            return std::move(job).error();
        }
        auto task = TaskData::map(row, Schema::task.name);
        if (!task) {
            return std::move(task).error();
        }
        if (!minStatusColumn) {
            minStatusColumn = row.columnIndex("min_status");
        }
        JobDetail detail {std::move(job).value(), std::move(task).value(), std::nullopt};
        // The middle test is for presence, so a column at index 0 counts too.
        if (*minStatusColumn && !row.isNull(**minStatusColumn)) {
            detail.minStatus = row.columnInt64(**minStatusColumn);
        }
        details.push_back(std::move(detail));
        return {};
    });
    if (!selected) {
        return std::move(selected).error();
    }
    return details;
}

DbResult<qint64> selectInteger(DatabaseSession& session, const SqlCommand& command)
{
    qint64 value = 0;
    bool first = true;
    auto selected = session.select(command, [&](const SqliteStatement& row) -> DbResult<void> {
        // Later rows are passed over without an error.
        if (first) {
            value = row.columnInt64(0);
            first = false;
        }
        return {};
    });
    if (!selected) {
        return std::move(selected).error();
    }
    return value;
}

DbResult<std::vector<qint64>> selectIntegers(DatabaseSession& session, const SqlCommand& command)
{
    std::vector<qint64> values;
    auto selected = session.select(command, [&](const SqliteStatement& row) -> DbResult<void> {
        values.push_back(row.columnInt64(0));
        return {};
    });
    if (!selected) {
        return std::move(selected).error();
    }
    return values;
}

const std::string& jobOfCurrentUser()
{
    // Starts with AND, so it must follow a condition, and it names "job" directly, so the
    // statement must not rename that table.
    static const std::string sql = R"( AND (SELECT "task"."user_id" FROM "task" WHERE "task"."id" = "job"."task_id") = )"
        + std::string(currentUserId);
    return sql;
}

const std::string& setEngineStatus()
{
    static const std::string sql = R"(UPDATE "job" SET "i_status" = ? WHERE "id" = ?)" + jobOfCurrentUser();
    return sql;
}

QCoro::Task<DbResult<qint64>> runUpdate(SharedDatabase& database, SqlCommand command)
{
    // The closure owns the command, so the transaction body refers to nothing in the caller's
    // frame.
    return database.transaction(
        [command = std::move(command)](DatabaseSession& session) { return session.update(command); });
}

} // namespace TaskSql
