/*
 * Polls the device for its file operations and publishes them in taskList. Each refreshStep checks
 * the sign-in, starts a reload and arms a single-shot timer for the next step, so the chain
 * continues only while somebody is signed in. Reloads may overlap, and their numbers decide which
 * answer counts. An applied answer replaces the list and sets the polling interval.
 */
#include "nas_task/controller/task_file_opt_sdk.h"

#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/library/nas_task.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_core/format/file_size.h"
#include "nas_core/format/time_left.h"

#include <QStringList>

#include <chrono>
#include <cmath>
#include <utility>

namespace {

bool repositoryHasUser()
{
    const auto repository = UserRepository::instance();
    return repository != nullptr && repository->userInfo().has_value();
}

QString listText(const QList<SdkFormattingInfo>& tasks)
{
    QStringList parts;
    for (const SdkFormattingInfo& task : tasks) {
        parts.append(static_cast<const SdkObject&>(task).toString());
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

TaskFileOptSdk::TaskFileOptSdk(SignedIn signedIn, Clock* clock, QObject* parent)
    : QObject(parent)
    , signedIn_(signedIn ? std::move(signedIn) : SignedIn(&repositoryHasUser))
    , clock_(clock != nullptr ? *clock : WorkerContext::current().clock())
{
}

TaskFileOptSdk::~TaskFileOptSdk() = default;

std::shared_ptr<TaskFileOptSdk> TaskFileOptSdk::registerIn(ControllerRegistry& registry)
{
    return registry.put(std::make_shared<TaskFileOptSdk>());
}

void TaskFileOptSdk::onInit()
{
    arm();
}

void TaskFileOptSdk::startTask()
{
    // Set before refreshStep, which arms the timer with this value.
    intervalSeconds_ = busyIntervalSeconds;
    refreshStep();
}

bool TaskFileOptSdk::isRefreshPending() const
{
    return refreshTimer_ != nullptr && refreshTimer_->isActive();
}

void TaskFileOptSdk::arm()
{
    // Only one refresh may be pending: startTask during a 20 s wait replaces that wait instead of
    // starting a second chain.
    if (refreshTimer_ != nullptr) {
        refreshTimer_->stop();
    }
    refreshTimer_ = clock_.singleShot(std::chrono::seconds(intervalSeconds_), [this] { refreshStep(); });
}

void TaskFileOptSdk::refreshStep()
{
    // Returning without arming ends the chain; a later startTask begins it again.
    if (!signedIn_()) {
        Log::i(QStringLiteral("没有登录"));
        if (refreshTimer_ != nullptr) {
            refreshTimer_->stop();
        }
        return;
    }
    reload();
    // Armed without waiting for the answer, so a slow or failed reload does not stop the polling;
    // an answer arriving later sets the interval for the next arming.
    arm();
}

QCoro::Task<> TaskFileOptSdk::reload()
{
    const PageGuard alive {this};
    const quint64 number = ++reloadsStarted_;
    auto asking = NasTask::getOperationTaskList();
    const auto answer = co_await std::move(asking);
    if (!alive) {
        co_return;
    }
    // If reload 4 was applied and the answer to 3 arrives afterwards, 3 is dropped. A failed
    // answer likewise leaves list and interval as they were.
    if (!answer.status || number < lastApplied_) {
        Q_EMIT reloaded(false);
        co_return;
    }
    lastApplied_ = number;
    QList<SdkFormattingInfo> kept;
    for (const SdkFormattingInfo& task : answer.data) {
        if (!task.getBool("bNeedCancel")) {
            kept.append(task);
        }
    }
    intervalSeconds_ = kept.isEmpty() ? idleIntervalSeconds : busyIntervalSeconds;
    Log::i(QStringLiteral("operationTaskList :") + listText(kept));
    taskList.assign(std::move(kept));
    Q_EMIT reloaded(true);
}

QCoro::Task<> TaskFileOptSdk::cancelTask(QString taskId)
{
    const PageGuard alive {this};
    auto cancelling = NasTask::cancelTask(taskId);
    co_await std::move(cancelling);
    if (!alive) {
        co_return;
    }
    // The position is looked up after the await because a reload may have replaced the list in the
    // meantime.
    for (qsizetype index = 0; index < taskList.size(); ++index) {
        if (taskList.at(index).taskId() == taskId) {
            taskList.removeAt(index);
            break;
        }
    }
}

QString TaskFileOptSdk::formatBytes(double rateKilo)
{
    // Infinity and NaN must be caught here, since converting them to an integer is undefined. A
    // rate of 1.5 becomes 1500 bytes.
    if (rateKilo == 0.0 || !std::isfinite(rateKilo)) {
        return {};
    }
    return filesize(static_cast<qint64>(rateKilo * 1000.0)) + QStringLiteral("/s");
}
