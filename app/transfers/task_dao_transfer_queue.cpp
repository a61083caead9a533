/*
 * Turns transfer requests into queue rows for the signed-in user. enqueue() first looks up the
 * user, then builds the rows and leaves out refused downloads, and writes the rest with a single
 * createTask() call. Every early return leaves `written` at 0, and the other fields of the outcome
 * tell why.
 */
#include "app/transfers/transfer_queue.h"

#include "nas_sdk/database/safe_local_path.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/log/log.h"

#include <vector>

namespace {

class TaskDaoTransferQueue final : public TransferQueue {
public:
    QCoro::Task<TransferQueueOutcome> enqueue(QList<TransferRequest> requests) override
    {
        TransferQueueOutcome outcome;
        TaskDao& tasks = database().dao<TaskDao>();
        auto asking = tasks.getUserId();
        const auto user = co_await std::move(asking);
        if (!user.ok()) {
            Log::e(QStringLiteral("transfer queue: ") + user.error().toString());
            outcome.failed = true;
            co_return outcome;
        }
        // A lookup that succeeds without a value means nobody is signed in, which is kept apart
        // from a lookup that failed.
        if (!user.value().has_value()) {
            outcome.noUser = true;
            co_return outcome;
        }
        std::vector<TaskCreate> rows;
        for (const TransferRequest& request : requests) {
            if (request.direction == JobAction::download && !isSafeRelativeName(request.name)) {
                Log::e(QStringLiteral("transfer queue: refused the download name ") + request.name);
                // A refused name does not stop the batch: three requests with one refused give two
                // rows, `written` 2 and one entry in `refused`.
                outcome.refused.append(request);
                continue;
            }
            rows.emplace_back(request.direction == JobAction::upload ? JobAction::upload : JobAction::download,
                request.destination, request.rule, request.isFile, request.name, request.size,
                request.source, request.uname);
        }
        // With no requests, or with all of them refused, the database is not written to and
        // `failed` stays false.
        if (rows.empty()) {
            co_return outcome;
        }
        // Counted before the move, because the vector's size cannot be relied on afterwards.
        const int count = static_cast<int>(rows.size());
        auto writing = tasks.createTask(std::move(rows));
        const auto written = co_await std::move(writing);
        if (!written.ok()) {
            Log::e(QStringLiteral("transfer queue: ") + written.error().toString());
            outcome.failed = true;
            co_return outcome;
        }
        outcome.written = count;
        co_return outcome;
    }
};

} // namespace

std::shared_ptr<TransferQueue> TransferQueue::inDatabase()
{
    return std::make_shared<TaskDaoTransferQueue>();
}
