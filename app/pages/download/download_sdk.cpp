/*
 * Fetches the aria2 task lists from the device, repeats this on a timer and publishes rows and
 * counters to the page. loopAria2List starts the timer, tick decides whether to ask, and
 * getAri2List sends the request, has the answer read on a pool thread and stores it. The program
 * has one such poll, shared through pollOwner, so starting or stopping it can act on another
 * controller. Toasts, notices, questions and the loading dialog go through services_, with the
 * application's own as the fallback.
 */
#include "app/pages/download/download_sdk.h"

#include "app/pages/download/aria2_rules.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/utils/toast.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/aria2/nas_aria2.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/completer.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/util/visible_name.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {

// The controller whose timer is the program's one aria2 poll.
QPointer<DownloadSdk>& pollOwner()
{
    // A QPointer, so an owner that has been destroyed reads as null instead of dangling.
    static QPointer<DownloadSdk> owner;
    return owner;
}

const QString diskFullCode = QStringLiteral("MSG_DISK_WRITE_DISABLE");

// The fire-and-forget form of the application's notice; its answer is not needed.
QCoro::Task<> showNotice(QString title, QString content)
{
    // The texts are taken by value because the caller does not wait: its references may be gone
    // while the dialog is still open.
    QCoro::Task<std::optional<bool>> asking = DialogUtil::showCommonNormalDialog(std::move(title), std::move(content));
    co_await std::move(asking);
}

QStringList hostsOfUser(const std::shared_ptr<UserRepository>& users)
{
    QStringList hosts;
    // The host of the known direct connection comes first and is given even when there is no user.
    // Addresses found twice are not merged.
    if (const std::shared_ptr<ServerManager> server = ServerManager::instance(); server && server->knownDirect()) {
        hosts.append(server->knownDirect()->host());
    }
    if (users == nullptr) {
        return hosts;
    }
    const std::optional<SdkUserInfo> user = users->userInfo();
    if (!user) {
        return hosts;
    }
    for (const QString& address : {user->eth0Ip, user->wlan0Ip}) {
        if (!address.isEmpty()) {
            hosts.append(address);
        }
    }
    for (const SdkNetworkInfo& network : user->network) {
        if (!network.ipv4Addr.isEmpty()) {
            hosts.append(network.ipv4Addr);
        }
    }
    if (!user->webRemoteAddr.isEmpty()) {
        // Only the host is kept, without scheme, port or path; text in which no host is found is
        // added as it stands.
        const QUrl remote = QUrl::fromUserInput(user->webRemoteAddr);
        hosts.append(remote.host().isEmpty() ? user->webRemoteAddr : remote.host());
    }
    return hosts;
}

} // namespace

DownloadSdk::Services DownloadSdk::defaultServices()
{
    // The clock and the callbacks are not set here, so the methods below use their fallbacks.
    Services services;
    services.users = UserRepository::instance();
    services.strategy = WorkerContext::current().instances().find<StrategyModel>();
    return services;
}

// The clock is chosen from the member services_, since the parameter has been moved from by then;
// services_ must therefore stay declared before clock_.
DownloadSdk::DownloadSdk(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , clock_(services_.clock != nullptr ? *services_.clock : WorkerContext::current().clock())
{
    setObjectName(QStringLiteral("downloadSdk"));
    m3u8PauseTimer_ = clock_.createTimer();
    m3u8PauseTimer_->setCallback([this] { pauseEnded(); });
}

DownloadSdk::~DownloadSdk()
{
    onClose();
}

void DownloadSdk::onClose()
{
    // stopTimer acts on the owner, whoever that is, so it may be called only while this controller
    // owns the poll; otherwise closing one controller would stop another's. The destructor comes
    // through here too.
    if (pollOwner() == this) {
        stopTimer();
    }
    if (pollTimer_) {
        pollTimer_->stop();
    }
    setM3u8Polling(false);
}

QString DownloadSdk::uname() const
{
    return services_.users != nullptr ? services_.users->uname() : QString();
}

bool DownloadSdk::isSniffDownEnable() const
{
    // Without a strategy the switch counts as on; in isDiskFull, without a repository the disk
    // counts as not full.
    return services_.strategy == nullptr || services_.strategy->isSniffDownEnable();
}

bool DownloadSdk::isDiskFull() const
{
    return services_.users != nullptr && services_.users->isDiskFull();
}

void DownloadSdk::toast(const QString& text, std::chrono::milliseconds time) const
{
    if (services_.toast) {
        services_.toast(text, time);
    } else {
        showQueuedToast(text, time);
    }
}

void DownloadSdk::notice(const QString& title, const QString& content) const
{
    if (services_.notice) {
        services_.notice(title, content);
    } else {
        showNotice(title, content);
    }
}

QCoro::Task<std::optional<bool>> DownloadSdk::confirm(QString title, QString content) const
{
    if (services_.confirm) {
        return services_.confirm(std::move(title), std::move(content));
    }
    return DialogUtil::showCommonNormalDialog(std::move(title), std::move(content));
}

void DownloadSdk::loading(std::optional<QString> text) const
{
    // One call does both jobs: a text shows the dialog, none takes it away.
    if (services_.loading) {
        services_.loading(std::move(text));
    } else if (text) {
        DialogUtil::showCustomLoadingDialog(*text);
    } else {
        DialogUtil::dismissCustomLoadingDialog();
    }
}

QStringList DownloadSdk::deviceHosts() const
{
    return services_.deviceHosts ? services_.deviceHosts() : hostsOfUser(services_.users);
}

void DownloadSdk::showDiskFull() const
{
    const auto& common = nas_file_manager::t().common();
    notice(common.warning(), common.diskIsFullReplaceDisk());
}

void DownloadSdk::showDeviceMessage(const QString& message) const
{
    // The device's text is cut to messageLength before it is made visible.
    toast(VisibleName::of(aria2::cut(message, messageLength)));
}

// ---- the aria2 lists and their poll ------------------------------------------------------------

QCoro::Task<> DownloadSdk::getAri2List()
{
    // This exit comes before the request is counted, so there is nothing to take back.
    if (services_.users == nullptr || !services_.users->isLogin()) {
        stopTimer();
        Log::e(QStringLiteral("aria2 list: nobody is signed in"));
        co_return;
    }
    const PageGuard alive {this};
    // listRequests_ counts the requests on their way, and tick asks for nothing while it is above
    // 0. Each later exit with the controller alive must lower it again, or the poll would skip
    // every tick from then on.
    ++listRequests_;
    const quint64 sequence = ++listSequence_;
    QCoro::Task<SdkResponse<SdkTotalList<SdkAria2ListItem>>> requesting = NasAria2::getAria2List(listType);
    SdkResponse<SdkTotalList<SdkAria2ListItem>> answer = co_await std::move(requesting);
    if (!alive) {
        co_return;
    }
    if (!answer.status) {
        --listRequests_;
        // A failed answer ends the poll, so a broken connection gives one message and not one at
        // each tick; loopAria2List has to start it again.
        stopTimer();
        if (answer.msg == diskFullCode) {
            showDiskFull();
        } else {
            toast(ErrorExtension::getErrorCode(nasErrorFrom(answer.msg)));
        }
        Q_EMIT aria2Refreshed(false);
        co_return;
    }
    // Thousands of tasks of thousands of files: read on a pool thread, which alone holds them.
    QFuture<Aria2Lists> reading
        = QtConcurrent::run([page = std::move(answer.data)] { return Aria2Lists::of(page, listLimit); });
    Aria2Lists lists = co_await reading;
    if (!alive) {
        co_return;
    }
    // Lowered only after the pool thread is done, so tick also waits for the reading and not just
    // for the network.
    --listRequests_;
    // An older answer that arrives after a newer one changes nothing.
    if (sequence < appliedSequence_) {
        Q_EMIT aria2Refreshed(false);
        co_return;
    }
    // If requests 5 and 6 are out and 6 is applied first, this holds 6, and 5 is dropped by the
    // test above when it arrives.
    appliedSequence_ = sequence;
    downloadingList.setRows(std::move(lists.downloading));
    waitingList.setRows(std::move(lists.waiting));
    completedList.setRows(std::move(lists.completed));
    stoppedCount.set(lists.numStoppedTotal);
    activeCount.set(lists.numActive);
    waitingCount.set(lists.numWaiting);
    // Sent last, so that listeners find the rows and counters of the same answer in place.
    Q_EMIT aria2Refreshed(true);
}

void DownloadSdk::loopAria2List()
{
    // Taking over stops the former owner's timer directly, without its pollStopped signal. No list
    // is requested here; that is left to tick.
    if (DownloadSdk* owner = pollOwner(); owner != nullptr && owner != this && owner->pollTimer_) {
        owner->pollTimer_->stop();
    }
    pollOwner() = this;
    if (!pollTimer_) {
        pollTimer_ = clock_.createTimer();
        pollTimer_->setCallback([this] { tick(); });
    }
    pollTimer_->start(pollInterval, true);
}

void DownloadSdk::stopTimer()
{
    DownloadSdk* owner = pollOwner();
    // pollStopped comes from the owner, not from the controller that was called, and only if the
    // timer was running, so a second call sends nothing.
    if (owner == nullptr || !owner->pollTimer_ || !owner->pollTimer_->isActive()) {
        return;
    }
    // Stopped, not destroyed: the tick that stops it is still running.
    owner->pollTimer_->stop();
    Q_EMIT owner->pollStopped();
}

bool DownloadSdk::isPolling() const
{
    // Tells whether the program polls at all, even if another controller owns the timer.
    const DownloadSdk* owner = pollOwner();
    return owner != nullptr && owner->pollTimer_ && owner->pollTimer_->isActive();
}

void DownloadSdk::tick()
{
    // A full disk ends the poll for good; it is not just a skipped tick.
    if (isDiskFull()) {
        stopTimer();
        return;
    }
    // One request at a time: a slow device is not asked again before it answered.
    if (listRequests_ > 0) {
        Log::i(QStringLiteral("aria2 poll: a list request is still on its way, tick skipped"));
        return;
    }
    Log::i(QStringLiteral("aria2 poll ") + listType + QLatin1Char(' ') + clock_.now().toString(Qt::ISODateWithMs));
    // The result is not awaited. The coroutine runs at once up to its first wait, so listRequests_
    // is already raised when this returns and the next tick sees it.
    getAri2List();
}
