#pragma once

// Inside TaskDao: the SQL pieces its statements share, and the readers of their results.

#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/database_session.h"
#include "nas_sdk/database/job_detail.h"
#include "nas_sdk/database/sql_command.h"
#include "nas_sdk/transfer/job_enumerations.h"
#include "nas_sdk/transfer/tasklet_status.h"

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SharedDatabase;

namespace TaskSql {

// The signed-in user's id as a scalar subquery (NULL when nobody is signed in, which matches
// no row).
inline constexpr std::string_view currentUserId = R"((SELECT "id" FROM "user" WHERE "current" = 1 LIMIT 1))";

// " AND <the row of "job" is a job of the signed-in user's tasks>", by a look-up of the row's
// task: for statements that reach a few jobs by id (the list of every task of the user would be
// built for each run).
const std::string& jobOfCurrentUser();

// The update of one job's i_status (arguments: the status code, the id), for the signed-in
// user's jobs only.
const std::string& setEngineStatus();

// SQLite's smallest guaranteed limit of parameters per statement; lists longer than a chunk go
// out in several statements.
inline constexpr std::size_t maxParameters = 32766;

// The select list of a JobDetail over tables named "job" and "task" in the FROM clause: every
// column of each as "job.<name>" and "task.<name>".
const std::string& detailColumns();

// The lowest r_status of the job `jobAlias` and of every job below it: for a folder its
// effective status, for a file its own.
std::string subtreeMinStatus(std::string_view jobAlias);

// "(?, ?, ?)" for the values, and the values: status codes, action positions, ids.
std::string inList(std::size_t count);
std::vector<SqlValue> codesOf(const std::vector<TaskletStatus>& statuses);
std::vector<SqlValue> positionsOf(const std::vector<JobAction>& actions);
std::vector<SqlValue> idsOf(std::span<const qint64> ids);

inline void append(std::vector<SqlValue>& to, const std::vector<SqlValue>& values)
{
    to.insert(to.end(), values.begin(), values.end());
}

// The rows of a select of detailColumns(), with minStatus from a column "min_status" when the
// select has one and it is not NULL.
DbResult<std::vector<JobDetail>> selectDetails(DatabaseSession& session, const SqlCommand& command);
// The first column of the first row as an integer (0 without a row or for NULL).
DbResult<qint64> selectInteger(DatabaseSession& session, const SqlCommand& command);
// The first column of every row as an integer.
DbResult<std::vector<qint64>> selectIntegers(DatabaseSession& session, const SqlCommand& command);

// One UPDATE (or DELETE) in a transaction of its own; answers the rows changed.
QCoro::Task<DbResult<qint64>> runUpdate(SharedDatabase& database, SqlCommand command);

// Calls `body` with consecutive slices of at most `chunkSize` items; the first error stops.
template <class Item, class Body>
DbResult<void> forEachChunk(std::span<const Item> items, std::size_t chunkSize, Body&& body)
{
    for (std::size_t start = 0; start < items.size(); start += chunkSize) {
        const std::size_t count = std::min(chunkSize, items.size() - start);
        if (auto done = body(items.subspan(start, count)); !done) {
            return done;
        }
    }
    return {};
}

// Passes a result on as the same result without its value.
template <class T> DbResult<void> withoutValue(DbResult<T> result)
{
    if (!result) {
        return std::move(result).error();
    }
    return {};
}

} // namespace TaskSql
