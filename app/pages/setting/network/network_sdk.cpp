/*
 * Reads the device's network configuration into observable values, repeats that read on a timer
 * and runs the switch between single ports and the bond. The timer leads to pollOnce() and a
 * reachable server to readNow(); both end in load(), and reading_ keeps these two from
 * overlapping. Polling needs isStopped_ and hidden_ both clear, so reset() alone does not start
 * it. A switch stops the poll and stays open until endSwitch(), which is reached from the answer,
 * the server status or the timer. The coroutines check a PageGuard after each wait, since the
 * object may be gone by then.
 */
#include "app/pages/setting/network/network_sdk.h"

#include "app/pages/mine/device/device_sdk.h"
#include "nas_core/error/kit_error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/setting/nas_network.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <exception>

NetworkSdk::NetworkSdk(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    if (services_.status != nullptr) {
        connect(services_.status, &ServerManager::serverStatus, this, &NetworkSdk::takeServerStatus);
    }
}

void NetworkSdk::takeServerStatus()
{
    const bool connected = services_.status->disconnectType() == ServerDisconnectType::none;
    Log::i(QStringLiteral("NetworkSdk: isConnect : ") + (connected ? QStringLiteral("true") : QStringLiteral("false")));
    if (connected) {
        serverReachable();
    }
}

// Defined here because the header only forward-declares ClockTimer, and destroying the unique_ptr
// members needs the complete type.
NetworkSdk::~NetworkSdk() = default;

Clock& NetworkSdk::clock() const
{
    return services_.clock != nullptr ? *services_.clock : WorkerContext::current().clock();
}

bool NetworkSdk::isDualPort() const
{
    return services_.deviceSdk != nullptr && services_.deviceSdk->isDualPortModel.value();
}

bool NetworkSdk::canSwitchMode() const
{
    return isDualPort() && services_.users != nullptr && services_.users->isAdminUser();
}

// Only the first failure of a streak is signalled; load() clears failing_ on success, so a device
// that stays away does not raise a message at every poll.
void NetworkSdk::noteFailure(const QString& text)
{
    if (!failing_) {
        failing_ = true;
        Q_EMIT readFailed(text);
    }
}

QCoro::Task<> NetworkSdk::load()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    if (services_.users == nullptr || !services_.users->isLogin()) {
        stopTimer();
        Log::e(QStringLiteral("NetworkSdk: nobody is signed in"));
        co_return;
    }
    ++readsStarted_;
    std::optional<SdkResponse<SdkNetworkConfig2>> answer;
    try {
        auto reading = NasNetwork::getNetworkConfig2();
        answer = co_await std::move(reading);
    } catch (const std::exception& error) {
        if (alive) {
            Log::e(QStringLiteral("NetworkSdk: the configuration could not be read: ") + QString::fromUtf8(error.what()));
        }
    }
    if (!alive) {
        co_return;
    }
    if (!answer.has_value() || !answer->status) {
        noteFailure(nas_core::ErrorExtension::getErrorCode(answer.has_value() ? answer->msg : QString()));
        co_return;
    }
    const SdkNetworkConfig2& config = answer->data;
    const auto bond = NetworkPort::from(config.bond0());
    const auto eth0 = NetworkPort::from(config.eth0());
    const auto eth1 = NetworkPort::from(config.eth1());
    const auto wlan = NetworkPort::from(config.wlan0());
    // All four records must convert, even eth1 on a single-port model, before anything is
    // published. A failed read thus leaves the previous values in place.
    if (!bond || !eth0 || !eth1 || !wlan) {
        noteFailure(nas_core::ErrorExtension::getErrorCode(QString()));
        co_return;
    }
    failing_ = false;
    QList<NetworkPort> wired;
    // An address on the bond is what marks bond mode. The list then holds the bond alone;
    // otherwise it holds eth0, plus eth1 on a dual-port model.
    if (!bond->ipv4Address.isEmpty()) {
        wired << *bond;
        orderNormal = false;
    } else {
        orderNormal = true;
        wired << *eth0;
        if (isDualPort()) {
            wired << *eth1;
        }
    }
    qsizetype linked = 0;
    for (const NetworkPort& port : wired) {
        linked += port.isConnected() ? 1 : 0;
    }
    // On a dual-port model, carriers 1 and 0 give linked = 1 and set the flag; 1 and 1 clear it.
    // With no link the earlier value stays. In bond mode the single entry can set it too, so it
    // only says something about the ports in normal mode.
    if (linked > 0) {
        isConnectSingleNetPort = linked == 1 && isDualPort();
    }
    wiredList = wired;
    // The Wi-Fi card keeps the last record that had an address.
    if (!wlan->ipv4Address.isEmpty()) {
        wlanInfo = *wlan;
    }
}

QCoro::Task<> NetworkSdk::loadData()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    isLoading = true;
    auto reading = load();
    co_await std::move(reading);
    if (alive) {
        isLoading = false;
    }
}

void NetworkSdk::armRead(std::chrono::milliseconds delay)
{
    if (pollTimer_ == nullptr) {
        pollTimer_ = clock().createTimer();
        const PageGuard alive {this};
        // Dropping the task does not cancel it: a QCoro task starts at once and runs on by itself,
        // here until pollOnce() has armed the next read.
        pollTimer_->setCallback([this, alive] {
            if (alive) {
                auto polling = pollOnce();
                Q_UNUSED(polling);
            }
        });
    }
    pollTimer_->start(delay, false);
}

QCoro::Task<> NetworkSdk::pollOnce()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    if (isStopped_ || reading_) {
        co_return;
    }
    reading_ = true;
    auto reading = load();
    co_await std::move(reading);
    if (!alive) {
        co_return;
    }
    reading_ = false;
    // The flags are checked again because the page may have been hidden or the poll stopped during
    // the read.
    if (!isStopped_ && !hidden_) {
        armRead(readGap);
    }
}

QCoro::Task<> NetworkSdk::readNow()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    if (reading_ || hidden_) {
        co_return;
    }
    if (pollTimer_ != nullptr) {
        pollTimer_->stop();
    }
    reading_ = true;
    auto reading = loadData();
    co_await std::move(reading);
    if (!alive) {
        co_return;
    }
    // Must be cleared before startPolling(), which refuses to arm while a read is marked as
    // running.
    reading_ = false;
    startPolling();
}

void NetworkSdk::startPolling()
{
    if (isStopped_ || hidden_ || reading_ || isPolling()) {
        return;
    }
    armRead(firstReadDelay);
}

void NetworkSdk::setShown(bool shown)
{
    hidden_ = !shown;
    if (hidden_ && pollTimer_ != nullptr) {
        pollTimer_->stop();
    }
}

bool NetworkSdk::isPolling() const
{
    return pollTimer_ != nullptr && pollTimer_->isActive();
}

void NetworkSdk::stopTimer()
{
    isStopped_ = true;
    if (pollTimer_ != nullptr) {
        pollTimer_->stop();
    }
}

void NetworkSdk::reset()
{
    isStopped_ = false;
}

// True means the request was sent, not that the mode changed; the outcome comes through
// switchEnded(). The target mode is published and the port list emptied before sending, and an
// empty list later tells that no read has succeeded since.
QCoro::Task<bool> NetworkSdk::switchNetworkMode(bool normal)
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    if (isSwitching.value() || !canSwitchMode() || normal == orderNormal.value()) {
        co_return false;
    }
    orderNormal = normal;
    wiredList = QList<NetworkPort> {};
    stopTimer();
    isSwitching = true;
    // Armed before the request goes out, so the bound also covers a call that does not return.
    switchTimer_ = clock().singleShot(services_.switchBound, [this, alive] {
        if (alive) {
            endSwitch(SwitchEnd::timedOut);
        }
    });
    std::optional<SdkDummyResponse> answer;
    try {
        auto sending = normal ? NasNetwork::disableBondMode6() : NasNetwork::enableBondMode6();
        answer = co_await std::move(sending);
    } catch (const std::exception& error) {
        // The address may have moved before the answer came: wait as for an accepted switch.
        if (alive) {
            Log::i(QStringLiteral("NetworkSdk: the switch went unanswered: ") + QString::fromUtf8(error.what()));
        }
    }
    // The timer or the server status may have ended the switch while the call was waiting; its
    // late answer must not end it a second time.
    if (!alive || !isSwitching.value()) {
        co_return true;
    }
    // A failure the client made up (no answer reached it) is no refusal: the address may move.
    const bool answered = answer.has_value() && !answer->msg.startsWith(QStringLiteral("Local_Msg_"));
    if (answered && !answer->status) {
        Log::i(QStringLiteral("NetworkSdk: the switch was refused: ") + answer->msg);
        endSwitch(SwitchEnd::refused);
        co_return true;
    }
    if (answered) {
        // Accepted: read at once; when the device already answers on this address, done.
        auto reading = loadData();
        co_await std::move(reading);
        if (alive && isSwitching.value() && !failing_ && !wiredList.value().isEmpty()) {
            endSwitch(SwitchEnd::reached);
        }
    }
    co_return true;
}

void NetworkSdk::serverReachable()
{
    if (isSwitching.value()) {
        endSwitch(SwitchEnd::reached);
        return;
    }
    reset();
    auto reading = readNow();
    Q_UNUSED(reading);
}

void NetworkSdk::endSwitch(SwitchEnd end)
{
    // Several paths can arrive here for one switch; the first wins and the others return without a
    // second signal.
    if (!isSwitching.value()) {
        return;
    }
    switchTimer_.reset();
    isSwitching = false;
    // Every end reads again (unless that read just succeeded) and polls again.
    if (end != SwitchEnd::reached || wiredList.value().isEmpty()) {
        auto reading = loadData();
        Q_UNUSED(reading);
    }
    // The switch had set isStopped_, so it must be cleared before startPolling() can arm the
    // timer. While the page is hidden the timer still stays off.
    reset();
    startPolling();
    Q_EMIT switchEnded(end);
}
