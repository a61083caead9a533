#include "nas_sdk/download/activity_drain.h"

#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <memory>

bool drainActivity(const ActivityCounter& activity, std::chrono::milliseconds limit, const std::function<bool()>& alsoBusy)
{
    Registry& instances = WorkerContext::current().instances();
    if (const std::shared_ptr<NasHttpClient> client = instances.find<NasHttpClient>()) {
        client->close();
    }
    // Only a database this worker already has: ending makes none.
    TaskDao* tasks = nullptr;
    if (const std::shared_ptr<SharedDatabase> database = instances.find<SharedDatabase>()) {
        tasks = &database->dao<TaskDao>();
        tasks->finishWrites();
    }
    const auto idle = [&activity, tasks, &alsoBusy] {
        return activity.isIdle() && (tasks == nullptr || !tasks->isWriting()) && !(alsoBusy && alsoBusy());
    };
    if (idle()) {
        return true;
    }
    // Posted events are handed out here directly: a QEventLoop started inside the call that
    // ends the service did not always receive the answers the passes wait for.
    const QDeadlineTimer deadline(limit);
    while (!idle() && !deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return idle();
}
