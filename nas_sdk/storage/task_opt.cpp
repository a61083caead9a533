/*
 * Gives each worker one TaskOpt and fills it with the object store that DatabaseImpl supplies:
 * init() waits for the opening, then passes the store to setStore().
 */
#include "nas_sdk/storage/task_opt.h"

#include "nas_sdk/storage/database_impl.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroFuture>

std::shared_ptr<TaskOpt> TaskOpt::instance()
{
    return WorkerContext::current().instances().findOrCreate<TaskOpt>();
}

QCoro::Task<StorageResult<void, DatabaseException>> TaskOpt::init()
{
    // Held in the coroutine frame, so the instance stays alive while init() is suspended.
    const auto taskOpt = instance();
    const auto database = DatabaseImpl::instance();
    auto opened = co_await database->ensureInitialized();
    if (!opened) {
        co_return std::move(opened).error();
    }
    if (!taskOpt->setStore(std::move(opened).value())) {
        co_return DatabaseException(QStringLiteral("TaskOpt.store has already been set"), QString());
    }
    co_return StorageResult<void, DatabaseException>();
}

bool TaskOpt::setStore(std::shared_ptr<ObjectStore> store)
{
    // Null is refused too, so a true result means store_ is set for good.
    if (store_ || !store) {
        return false;
    }
    store_ = std::move(store);
    return true;
}
