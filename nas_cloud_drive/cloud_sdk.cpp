/*
 * Keeps one drive's account, counters and task list current by polling the device from coroutines.
 * An accepted answer in getUserInfo() sets isBound and calls startTask(), which sets both polls
 * going; schedule() then reloads the tasks and re-arms its timer at once, while the counter step
 * waits for its answer first. Coroutines check that the object still exists before they touch
 * members after a wait, and the generation counters make work under way stand down after
 * stopTimer() or selectTab(). A successful bind() or unbind() reads the account again, so isBound
 * follows the device's answer.
 */
#include "nas_cloud_drive/cloud_sdk.h"

#include "nas_cloud_drive/cloud_binding_success_event.h"
#include "nas_cloud_drive/cloud_consent.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <map>

namespace {

const QString needLogin = QStringLiteral("MSG_PAN_NEED_LOGIN");

// The controller whose task timer is the one task poll of a drive kind.
QPointer<CloudSdk>& pollOwner(const QString& panType)
{
    static std::map<QString, QPointer<CloudSdk>> owners;
    // A kind asked for the first time gets a null entry. The QPointer also turns null when its
    // controller is destroyed, so no owner has to sign off.
    return owners[panType];
}

void sortByUpdate(QList<SdkPanTaskList>& tasks)
{
    // Stable, so tasks with equal update times keep the order they came in.
    std::stable_sort(tasks.begin(), tasks.end(),
        [](const SdkPanTaskList& a, const SdkPanTaskList& b) { return a.updateTime() > b.updateTime(); });
}

} // namespace

CloudSdk::Services CloudSdk::defaultServices()
{
    Services services;
    services.users = UserRepository::instance();
    return services;
}

CloudSdk::CloudSdk(QString panType, Services services, QObject* parent)
    : QObject(parent)
    , panType_(std::move(panType))
    , services_(std::move(services))
    , clock_(services_.clock != nullptr ? *services_.clock : WorkerContext::current().clock())
    , taskTimer_(clock_.createTimer())
    , globalTimer_(clock_.createTimer())
{
    taskTimer_->setCallback([this] { schedule(); });
    globalTimer_->setCallback([this] {
        const quint64 generation = globalGeneration_;
        // The pointer and the number are parameters, not captures: parameters are copied into the
        // coroutine's frame, while captures would die with this temporary lambda at the first
        // wait. If stopTimer() raises the generation from 4 to 5 during the read, the started 4 no
        // longer matches and the poll stays off.
        auto step = [](QPointer<CloudSdk> self, quint64 started) -> QCoro::Task<> {
            auto reading = self->getGlobalData();
            co_await std::move(reading);
            if (self && self->globalGeneration_ == started) {
                self->armGlobalTimer();
            }
        }(QPointer<CloudSdk>(this), generation);
        (void)step;
    });
}

CloudSdk::~CloudSdk()
{
    onClose();
}

bool CloudSdk::isBaidu() const
{
    return panType_ == QLatin1String("Baidu");
}

QList<qint64> CloudSdk::childTasksTotal() const
{
    return {activeNum.value(), stoppedNum.value(), failedNum.value(), finishedNum.value()};
}

QString CloudSdk::statusOfTab(int tab)
{
    switch (tab) {
    case 1: return QStringLiteral("Stopped");
    case 2: return QStringLiteral("Failed");
    case 3: return QStringLiteral("Finished");
    default: return QStringLiteral("Active");
    }
}

bool CloudSdk::isTaskPollArmed() const
{
    return taskTimer_->isActive();
}

bool CloudSdk::isGlobalPollArmed() const
{
    return globalTimer_->isActive();
}

bool CloudSdk::signedIn() const
{
    return services_.users != nullptr && services_.users->userInfo().has_value();
}

QCoro::Task<> CloudSdk::getUserInfo()
{
    const PageGuard alive {this};
    auto reading = NasCloud::getUserInfo(panType_);
    const SdkResponse<SdkPanUserInfoData> answer = co_await std::move(reading);
    if (!alive) {
        co_return;
    }
    // Only success and the "need login" answer change isBound. Another failure, such as a broken
    // connection, leaves the binding and the running polls as they were.
    if (answer.status) {
        isBound.set(true);
        userInfo_ = answer.data;
        Q_EMIT userInfoChanged();
        startTask();
    } else if (answer.msg == needLogin) {
        isBound.set(false);
        Log::i(QStringLiteral("cloud drive %1: not bound").arg(panType_));
    } else {
        Log::e(QStringLiteral("cloud drive %1: account read failed: %2").arg(panType_, answer.msg));
    }
}

void CloudSdk::startTask()
{
    // Set before schedule(), which arms the timer with it; a tab that was idling at 60 s would
    // otherwise keep that wait.
    interval_ = busyInterval;
    schedule();
    auto reading = getGlobalData();
    (void)reading;
    armGlobalTimer();
}

void CloudSdk::schedule()
{
    // Checked at each tick, so the task poll ends by itself at the first tick after the account is
    // gone or unbound.
    if (!signedIn() || !isBound.value()) {
        taskTimer_->stop();
        return;
    }
    // Dropping the task object does not cancel the coroutine; it has already started and runs on.
    auto loading = loadData(page_);
    (void)loading;
    // Armed without waiting for the load, so a new interval usually counts one tick later: after
    // an empty first answer the next tick still comes at 5 s, and the one after that at 60 s.
    armTaskTimer();
}

void CloudSdk::armTaskTimer()
{
    QPointer<CloudSdk>& owner = pollOwner(panType_);
    // A newer controller of the same kind takes the task poll over; the former one keeps its
    // counter poll.
    if (owner && owner != this) {
        owner->taskTimer_->stop();
    }
    owner = this;
    taskTimer_->start(std::chrono::duration_cast<std::chrono::milliseconds>(interval_), false);
}

void CloudSdk::armGlobalTimer()
{
    globalTimer_->start(std::chrono::duration_cast<std::chrono::milliseconds>(globalInterval), false);
}

void CloudSdk::stopTimer()
{
    taskTimer_->stop();
    globalTimer_->stop();
    // Stopping the timer is not enough while a counter step awaits its answer, since that step
    // would arm it again.
    ++globalGeneration_;
}

void CloudSdk::onClose()
{
    stopTimer();
}

void CloudSdk::selectTab(int tab)
{
    // Raised before the new load starts, so loads begun for the former tab find another number
    // when they resume and leave the list alone.
    ++listGeneration_;
    taskList.clear();
    status_ = statusOfTab(tab);
    tabIndex.set(std::clamp(tab, 0, 3));
    page_ = 0;
    startTask();
}

void CloudSdk::applyTasks(QList<SdkPanTaskList> tasks)
{
    QList<SdkPanTaskList> unique;
    QSet<qint64> seen;
    unique.reserve(tasks.size());
    for (SdkPanTaskList& task : tasks) {
        // The first copy of a task id wins. Pages shift when tasks are added between two reads, so
        // the last task of page 0 can turn up again on page 1.
        if (!seen.contains(task.taskId())) {
            seen.insert(task.taskId());
            unique.append(std::move(task));
        }
    }
    sortByUpdate(unique);
    taskList.assign(std::move(unique));
    interval_ = !taskList.isEmpty() && status_ == QLatin1String("Active") ? busyInterval : idleInterval;
}

QCoro::Task<> CloudSdk::loadData(int page)
{
    const PageGuard alive {this};
    const quint64 generation = listGeneration_;
    // Copied before the first wait, so all pages of one load ask for the same status.
    const QString status = status_;
    const int last = std::max(0, page);
    isLoading.set(true);
    QList<SdkPanTaskList> tasks;
    // Page 2 reads pages 0, 1 and 2 in turn; a negative page reads page 0. The list is replaced
    // only after the last one, so no partial list shows.
    for (int index = 0; index <= last; ++index) {
        auto reading = NasCloud::getTaskList(index, panType_, status);
        const SdkResponse<SdkPanTaskData> answer = co_await std::move(reading);
        if (!alive) {
            co_return;
        }
        if (generation != listGeneration_) {
            co_return; // another tab's list is on show now
        }
        tasks.append(answer.data.list());
    }
    page_ = last;
    applyTasks(std::move(tasks));
    isLoading.set(false);
}

QCoro::Task<bool> CloudSdk::loadMore()
{
    const PageGuard alive {this};
    const quint64 generation = listGeneration_;
    const int next = page_ + 1;
    auto reading = NasCloud::getTaskList(next, panType_, status_);
    const SdkResponse<SdkPanTaskData> answer = co_await std::move(reading);
    if (!alive || generation != listGeneration_) {
        co_return false;
    }
    // page_ has not moved yet, so the next call asks for the same page again.
    if (!answer.status) {
        co_return false;
    }
    const QList<SdkPanTaskList> more = answer.data.list();
    page_ = next;
    // Taken after the wait, so a poll that replaced the list meanwhile is not undone.
    QList<SdkPanTaskList> merged = taskList.values();
    merged.append(more);
    applyTasks(std::move(merged));
    // Counts the page as received, before duplicates go: 50 tasks give true, 49 give false.
    co_return more.size() >= moreThreshold;
}

QCoro::Task<> CloudSdk::getGlobalData()
{
    const PageGuard alive {this};
    const QString uname = services_.users != nullptr ? services_.users->uname() : QString();
    auto reading = NasCloud::getGlobalInfo(uname);
    const SdkResponse<SdkPanGlobalData> answer = co_await std::move(reading);
    if (!alive) {
        co_return;
    }
    // The counters keep their last values when a read fails.
    if (!answer.status) {
        Log::e(QStringLiteral("cloud drive %1: counters read failed: %2").arg(panType_, answer.msg));
        co_return;
    }
    const SdkPlatformGlobalData counts = isBaidu() ? answer.data.baiduGlobalData() : answer.data.mobile139Data();
    // Waiting tasks count as active: 2 running and 3 waiting show as 5.
    activeNum.set(counts.runningNum() + counts.waitingNum());
    stoppedNum.set(counts.stoppedNum());
    failedNum.set(counts.failedNum());
    finishedNum.set(counts.finishedNum());
    isQueued.set(answer.data.panTaskNum() == 3 && counts.runningNum() == 0 && counts.waitingNum() != 0);
}

void CloudSdk::resetSp()
{
    CloudConsent::reset(isBaidu() ? EnumCloudPlatform::baiduCloud : EnumCloudPlatform::mobile139);
}

QCoro::Task<bool> CloudSdk::clearScrapePoster()
{
    if (!services_.removeLibrarySources) {
        co_return true;
    }
    auto removing = services_.removeLibrarySources(panType_);
    const bool removed = co_await std::move(removing);
    co_return removed;
}

QCoro::Task<SdkDummyResponse> CloudSdk::bind(PanInitCredentials credentials)
{
    const PageGuard alive {this};
    auto sending = NasCloud::panInit(panType_, credentials);
    // Empties this coroutine's copy before the wait, so it is not held until the device answers.
    credentials = {};
    SdkDummyResponse answer = co_await std::move(sending);
    if (!alive) {
        co_return answer;
    }
    if (!answer.status) {
        Log::e(QStringLiteral("cloud drive %1: binding refused: %2").arg(panType_, answer.msg));
        co_return answer;
    }
    // Not awaited: the event fires and the caller gets the answer while isBound may still be
    // false.
    auto reading = getUserInfo();
    (void)reading;
    NasEventBus::fire(CloudBindingSuccessEvent {});
    co_return answer;
}

QCoro::Task<CloudSdk::UnbindOutcome> CloudSdk::unbind()
{
    const PageGuard alive {this};
    auto leaving = NasCloud::panLogout(panType_);
    const SdkDummyResponse left = co_await std::move(leaving);
    // Gone before the answer could be used: reported as refused, whatever the device said. After
    // the later waits the sign-out is known to have succeeded, so those exits report unbound.
    if (!alive) {
        co_return UnbindOutcome::refused;
    }
    if (!left.status) {
        Log::e(QStringLiteral("cloud drive %1: sign-out refused: %2").arg(panType_, left.msg));
        co_return UnbindOutcome::refused;
    }
    auto clearing = NasCloud::clearTakes(panType_);
    const SdkDummyResponse cleared = co_await std::move(clearing);
    if (!alive) {
        co_return UnbindOutcome::unbound;
    }
    // Only logged: the device has already signed out, so the remaining clean-up goes on.
    if (!cleared.status) {
        Log::e(QStringLiteral("cloud drive %1: task removal refused: %2").arg(panType_, cleared.msg));
    }
    // A virtual call, so the drive's class decides what is removed; its result does not stop the
    // unbinding.
    auto removing = clearScrapePoster();
    co_await std::move(removing);
    if (!alive) {
        co_return UnbindOutcome::unbound;
    }
    resetSp();
    auto reading = getUserInfo();
    (void)reading;
    co_return UnbindOutcome::unbound;
}

BaiduSdk::BaiduSdk(Services services, QObject* parent)
    : CloudSdk(QStringLiteral("Baidu"), std::move(services), parent)
{
}

// Replaces the base version, so removeLibrarySources is not called for this drive even when it is
// wired.
QCoro::Task<bool> BaiduSdk::clearScrapePoster()
{
    Log::i(QStringLiteral("cloud drive Baidu: the media library holds no sources of it"));
    co_return true;
}

// Keeps the base clearScrapePoster(), which hands "Mobile139" to the wired remover.
MobileCloudSdk::MobileCloudSdk(Services services, QObject* parent)
    : CloudSdk(QStringLiteral("Mobile139"), std::move(services), parent)
{
}
