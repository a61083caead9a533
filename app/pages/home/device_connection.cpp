/*
 * Merges two views of the device, the stream's last status and the result of the newest check,
 * into one observable state. A stream message stores its type, publishes and asks for a check; the
 * timer asks for checks as well. Each finished check stores its result and publishes again, so
 * publish is the one place where the two are weighed.
 */
#include "app/pages/home/device_connection.h"

#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <exception>

namespace {

DeviceConnection::State stateOf(ServerDisconnectType type)
{
    switch (type) {
    case ServerDisconnectType::none:
        return DeviceConnection::State::reachable;
    case ServerDisconnectType::localToPortal:
        return DeviceConnection::State::computerOffline;
    case ServerDisconnectType::localToNas:
    case ServerDisconnectType::portalToNas:
        return DeviceConnection::State::deviceUnreachable;
    }
    // Reached only by a value outside the enumeration; it then counts as no failure.
    return DeviceConnection::State::reachable;
}

} // namespace

QString toString(DeviceConnection::State state)
{
    switch (state) {
    case DeviceConnection::State::reachable:
        return QStringLiteral("reachable");
    case DeviceConnection::State::deviceUnreachable:
        return QStringLiteral("deviceUnreachable");
    case DeviceConnection::State::computerOffline:
        return QStringLiteral("computerOffline");
    }
    return QStringLiteral("?");
}

DeviceConnection::DeviceConnection(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , stream_(services_.status)
{
    if (!services_.check) {
        services_.check = &DeviceConnection::askDevice;
    }
    if (stream_ != nullptr) {
        // The signal reports later messages only, so the status already known is read here before
        // the first publish.
        streamType_ = stream_->disconnectType();
        connect(stream_, &ServerManager::serverStatus, this, [this](const QUrl&) {
            if (stream_ != nullptr) {
                takeStatus(stream_->disconnectType());
            }
        });
    }
    publish();
}

DeviceConnection::~DeviceConnection() = default;

void DeviceConnection::start()
{
    checkNow();
    timer_ = WorkerContext::current().clock().periodic(checkPeriod, [this] { checkNow(); });
}

void DeviceConnection::takeStatus(ServerDisconnectType type)
{
    streamType_ = type;
    publish();
    // The stream moved: see for ourselves too.
    checkNow();
}

void DeviceConnection::checkNow()
{
    // A request made while a check is running is dropped, not queued, so a slow check cannot pile
    // up others behind it.
    if (!activity_.isIdle()) {
        return;
    }
    QCoro::connect(runCheck(), this, [] { });
}

QCoro::Task<> DeviceConnection::runCheck()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    auto checking = services_.check();
    const State seen = co_await std::move(checking);
    // The object may have been destroyed during the wait; no member may be touched before this
    // test.
    if (!alive) {
        co_return;
    }
    // Logs changes only, otherwise every periodic check would add a line.
    if (seen != checked_) {
        Log::i(QStringLiteral("device connection: ") + toString(seen));
    }
    checked_ = seen;
    publish();
}

void DeviceConnection::publish()
{
    // Where the stream names a failure, it decides; else the newest check does.
    const State fromStream = stateOf(streamType_);
    // With localToPortal from the stream and a check that succeeded, the state is computerOffline.
    // With none from the stream and a failed check, it is deviceUnreachable.
    state.set(fromStream != State::reachable ? fromStream : checked_);
}

QCoro::Task<DeviceConnection::State> DeviceConnection::askDevice()
{
    try {
        auto asking = NasMisc::getSystemStatus();
        const auto answer = co_await std::move(asking);
        if (answer.status) {
            co_return State::reachable;
        }
        const QString disconnected = nasErrorCode(NasError::networkDisconnect);
        if (answer.msg == disconnected) {
            co_return State::computerOffline;
        }
        // The client's own codes for a request that failed on the way; any code of the
        // device's means that it answered.
        if (answer.msg == nasErrorCode(NasError::networkError) || answer.msg == nasErrorCode(NasError::unknown)) {
            co_return State::deviceUnreachable;
        }
        co_return State::reachable;
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("device connection: the check failed: ") + QString::fromUtf8(error.what()));
    }
    // Every path inside the try returns, so this is reached only after an exception.
    co_return State::deviceUnreachable;
}
