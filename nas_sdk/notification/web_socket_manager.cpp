/*
 * Keeps one WebSocket to the push channel open for a sid and nas pair and reopens it after
 * failures with a growing wait. An attempt loads the endpoints if needed, opens the socket,
 * attaches the listeners and starts the heartbeat. Socket errors, a closed connection, a failed
 * send and a missing acknowledgement all lead to scheduleReconnect(), whose timer begins the next
 * attempt. Stored credentials mean that a connection is wanted; disconnect() clears them, which
 * ends the cycle. The attempt number lets an endpoint load that finishes late notice that it is
 * outdated.
 */
#include "nas_sdk/notification/web_socket_manager.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/log_form.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/notification/push_channel_address.h"
#include "nas_sdk/notification/push_message.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QNetworkRequest>
#include <QWebSocket>

#include <algorithm>
#include <exception>

namespace {

Clock& workerClock()
{
    return WorkerContext::current().clock();
}

QString textOf(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void logParseFailure(const QString& error, const QString& message)
{
    Log::e(QStringLiteral("Failed to parse WebSocket message: ") + error + QStringLiteral("; message: ")
           + LogForm::body(message.toStdString()));
}

} // namespace

WebSocketManager& WebSocketManager::instance()
{
    return WorkerContext::current().local<WebSocketManager>();
}

// The wait is two seconds per attempt, held between the two limits: attempt 5 asks for 10 seconds
// before the clamp, and a negative count is taken as 0. The 2LL keeps the product from overflowing
// an int.
std::chrono::seconds WebSocketManager::reconnectDelay(int attempts)
{
    const std::chrono::seconds twice {2LL * std::max(attempts, 0)};
    return std::clamp(twice, minReconnectDelay, maxReconnectDelay);
}

WebSocketManager::WebSocketManager() = default;

WebSocketManager::~WebSocketManager()
{
    // Releasing the sockets also cuts their signals, whose handlers capture this object.
    closeSockets();
}

bool WebSocketManager::isConnected() const
{
    // A socket that is still connecting or closing counts too, so no second one is opened beside
    // it. Code that needs an open connection must check for ConnectedState itself.
    return connection_ != nullptr && connection_->state() != QAbstractSocket::UnconnectedState;
}

void WebSocketManager::connect(const QString& sid, const QString& nas)
{
    // Copies: the arguments may be this object's own credentials, which disconnect() clears.
    const QString newSid = sid;
    const QString newNas = nas;
    // A credential that is not set does not count as different. While the endpoints are still
    // loading there is no socket and no wait to end, so new credentials are just stored below and
    // open() picks them up.
    if ((isConnected() || isWaitingToReconnect()) && ((sid_ && *sid_ != newSid) || (nas_ && *nas_ != newNas))) {
        Log::i(QStringLiteral("WebSocket switching to new credentials, device ") + newNas);
        disconnect();
    }
    sid_ = newSid;
    nas_ = newNas;
    Log::i(QStringLiteral("WebSocket _isConnecting: ") + textOf(isConnecting_) + QStringLiteral(" isConnected:")
           + textOf(isConnected()));
    if (isConnecting_ || isConnected()) {
        return;
    }
    if (isWaitingToReconnect()) {
        // The scheduled reconnect opens it, with these credentials, after its wait.
        return;
    }
    startAttempt();
}

void WebSocketManager::startAttempt()
{
    isConnecting_ = true;
    // The new number makes a load left from an earlier attempt give up. isConnecting_ stays true
    // until listeners are attached, a reconnect is scheduled or disconnect() is called.
    ++attempt_;
    openWhenAddressKnown();
}

void WebSocketManager::disconnect()
{
    sid_.reset();
    nas_.reset();
    if (reconnectTimer_) {
        reconnectTimer_->stop();
    }
    // The next connection starts again with the shortest wait.
    reconnectAttempts_ = 0;
    closeSockets();
    isConnecting_ = false;
    // An endpoint load still running would otherwise open a socket after this call.
    ++attempt_;
    stopHeartbeat();
    Log::i(QStringLiteral("WebSocket manually disconnected"));
}

bool WebSocketManager::isWaitingToReconnect() const
{
    return reconnectTimer_ && reconnectTimer_->isActive();
}

void WebSocketManager::openWhenAddressKnown()
{
    if (NasEndpoints::current()->isLoaded()) {
        open();
        return;
    }
    // Runs on by itself; it checks on resumption that this attempt is still the current one.
    loadEndpointsAndOpen(attempt_);
}

QCoro::Task<> WebSocketManager::loadEndpointsAndOpen(quint64 attempt)
{
    // Taken before the first suspension, because this object may be gone when the coroutine
    // resumes; the ticket lives in the coroutine's own frame.
    const LifeGuard::Ticket alive = guard_.ticket();
    try {
        QCoro::Task<std::shared_ptr<NasEndpoints>> loading = NasEndpoints::load();
        // A failed load does not end the attempt: it is logged, and open() goes on with the
        // current settings.
        co_await std::move(loading);
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("WebSocket portal host unknown, using the default: ") + QString::fromUtf8(error.what()));
    }
    // The ticket must be tested first: the other two conditions read members, which is allowed
    // only while the object lives.
    if (!alive || attempt != attempt_ || !isConnecting_) {
        co_return;
    }
    open();
}

void WebSocketManager::open()
{
    // The socket of an earlier connection is closed before a new one replaces it.
    closeSockets();
    const QString host = PushChannelAddress::hostOf(NasEndpoints::current()->settings());
    const QUrl address = PushChannelAddress::of(host, sid_.value_or(QString()), nas_.value_or(QString()));
    Log::i(QStringLiteral("WebSocket connecting to ")
           + (address.isEmpty() ? QStringLiteral("host \"%1\", which makes no address").arg(host)
                                : LogForm::address(address)));

    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, &socketOwner_);
    socket->setSslConfiguration(NasHttpClient::sslConfiguration());
    connection_ = socket;
    socket->open(QNetworkRequest(address));
    // No listener is attached yet, so an opening that fails at once, for instance on an empty
    // address, is noticed only by this check.
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        Log::e(QStringLiteral("WebSocket connection error: ") + socket->errorString());
        scheduleReconnect();
        return;
    }
    setupListeners(*socket);
}

void WebSocketManager::setupListeners(QWebSocket& socket)
{
    listened_ = &socket;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &socketOwner_,
                     [this](const QString& text) { onTextMessage(text); });
    QObject::connect(&socket, &QWebSocket::binaryMessageReceived, &socketOwner_, [this] { onBinaryMessage(); });
    // The handler reads the error text from the captured socket before scheduleReconnect()
    // releases it.
    QObject::connect(&socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &socketOwner_,
                     [this, source = &socket] {
                         Log::e(QStringLiteral("WebSocket stream error: ") + source->errorString());
                         scheduleReconnect();
                     });
    QObject::connect(&socket, &QWebSocket::disconnected, &socketOwner_, [this] {
        Log::i(QStringLiteral("WebSocket connection closed"));
        scheduleReconnect();
    });
    QObject::connect(&socket, &QWebSocket::connected, &socketOwner_,
                     [] { Log::i(QStringLiteral("WebSocket connected successfully")); });
    // The attempt ends here although the handshake may still be running; from now on isConnected()
    // is what prevents a second socket.
    isConnecting_ = false;
    startHeartbeat();
}

void WebSocketManager::onTextMessage(const QString& text)
{
    handleMessage(text);
    // Any text frame, even one that cannot be parsed, shows that the link works, so the wait
    // starts small again.
    reconnectAttempts_ = 0;
}

void WebSocketManager::onBinaryMessage()
{
    Log::e(QStringLiteral("Failed to parse WebSocket message: not text"));
    reconnectAttempts_ = 0;
}

void WebSocketManager::handleMessage(const QString& text)
{
    const Result<PushMessage::Decoded, QString> decoded = PushMessage::decode(text);
    if (!decoded) {
        logParseFailure(decoded.error(), text);
        return;
    }
    // Acknowledgements are handled here and never reach publish(), which would treat their code
    // like any other.
    if (decoded->msg == PushMessage::ackPing) {
        handlePong();
        return;
    }
    const Result<void, QString> published = PushMessage::publish(decoded.value());
    if (!published) {
        logParseFailure(published.error(), text);
    }
}

void WebSocketManager::startHeartbeat()
{
    // The timer is made once and started anew for each connection.
    if (!heartbeatTimer_) {
        heartbeatTimer_ = workerClock().createTimer();
        heartbeatTimer_->setCallback([this] { sendHeartbeat(); });
    }
    heartbeatTimer_->start(heartbeatPeriod, true);
}

void WebSocketManager::sendHeartbeat()
{
    // scheduleReconnect() leaves the heartbeat timer running, so a beat may come while there is no
    // socket.
    if (!isConnected()) {
        return;
    }
    const qint64 now = workerClock().nowMs();
    lastHeartbeatMs_ = now;
    const PushMessage::Json ping = PushMessage::heartbeat(now);
    const qint64 sent = connection_->sendTextMessage(QString::fromStdString(ping.dump()));
    // Nothing is sent while the handshake is unfinished, so a connection still not open at a beat
    // is given up as well.
    if (sent <= 0) {
        const QString reason = connection_->state() == QAbstractSocket::ConnectedState
                                   ? connection_->errorString()
                                   : QStringLiteral("the connection is not open yet");
        Log::e(QStringLiteral("Failed to send heartbeat: ") + reason);
        scheduleReconnect();
        return;
    }
    Log::i(QStringLiteral("WebSocket sent heartbeat: ") + LogMessage(ping).text());
    // The wait for an acknowledgement begins only once a heartbeat was really sent.
    startPongTimeout();
}

void WebSocketManager::startPongTimeout()
{
    if (!acknowledgementTimer_) {
        acknowledgementTimer_ = workerClock().createTimer();
        acknowledgementTimer_->setCallback([this] {
            Log::e(QStringLiteral("WebSocket pong timeout, reconnecting..."));
            scheduleReconnect();
        });
    }
    acknowledgementTimer_->start(acknowledgementWait, false);
}

void WebSocketManager::handlePong()
{
    // A heartbeat sent at 1000 ms and acknowledged at 1040 ms gives 40; an acknowledgement with no
    // heartbeat outstanding gives 0.
    const qint64 latency = lastHeartbeatMs_ ? workerClock().nowMs() - *lastHeartbeatMs_ : 0;
    Log::i(QStringLiteral("WebSocket pong received, latency: ") + QString::number(latency) + QStringLiteral("ms"));
    lastHeartbeatMs_.reset();
    if (acknowledgementTimer_) {
        acknowledgementTimer_->stop();
    }
}

void WebSocketManager::stopHeartbeat()
{
    if (heartbeatTimer_) {
        heartbeatTimer_->stop();
    }
    if (acknowledgementTimer_) {
        acknowledgementTimer_->stop();
    }
}

void WebSocketManager::scheduleReconnect()
{
    isConnecting_ = false;
    // Closed and forgotten at once: nothing a failed connection reports later (the end of a
    // stream after its error, a missing acknowledgement) counts as another failure.
    closeSockets();
    if (acknowledgementTimer_) {
        acknowledgementTimer_->stop();
    }
    lastHeartbeatMs_.reset();
    // Without credentials the sockets are still released, but no new attempt is planned.
    if (!sid_ || !nas_) {
        Log::i(QStringLiteral("WebSocket not reconnecting: no sid or nas"));
        return;
    }
    // A wait already running is kept, so further failures neither prolong it nor raise the count.
    if (isWaitingToReconnect()) {
        return;
    }
    // Raised before the delay is computed, so the first failure asks for 2 seconds and the second
    // for 4, within the limits.
    ++reconnectAttempts_;
    const std::chrono::seconds delay = reconnectDelay(reconnectAttempts_);
    Log::i(QStringLiteral("Attempting to reconnect in ") + QString::number(delay.count())
           + QStringLiteral(" seconds... (Attempt ") + QString::number(reconnectAttempts_) + QStringLiteral(")"));
    if (!reconnectTimer_) {
        reconnectTimer_ = workerClock().createTimer();
        reconnectTimer_->setCallback([this] { reconnect(); });
    }
    reconnectTimer_->start(delay, false);
}

void WebSocketManager::reconnect()
{
    if (!sid_ || !nas_) {
        return;
    }
    Log::i(QStringLiteral("WebSocket _isConnecting: ") + textOf(isConnecting_) + QStringLiteral(" isConnected:")
           + textOf(isConnected()));
    // The state is checked again because it may have changed during the wait.
    if (isConnecting_ || isConnected()) {
        return;
    }
    startAttempt();
}

void WebSocketManager::closeSockets()
{
    QWebSocket* const listened = listened_.data();
    QWebSocket* const connection = connection_.data();
    // Both members are cleared before anything is closed, so a call made meanwhile finds no socket
    // to release twice.
    listened_ = nullptr;
    connection_ = nullptr;
    closeAndRelease(listened);
    // Usually both name the same socket; they differ when opening failed before listeners were
    // attached, and then only connection_ is set.
    if (connection != listened) {
        closeAndRelease(connection);
    }
}

void WebSocketManager::closeAndRelease(QWebSocket* socket)
{
    if (socket == nullptr) {
        return;
    }
    // No signal of a released socket reaches this object any more, not even the end of its stream.
    QObject::disconnect(socket, nullptr, &socketOwner_, nullptr);
    socket->close();
    // Deleted later because this can run inside a handler of the same socket's signal, where
    // deleting it at once would destroy the sender in mid-call.
    socket->deleteLater();
}
