/*
 * Keeps one connection to the device open, writes a single request head and lets uploads add their
 * parts behind it. init() reads the user and builds the head, open() connects, and onOpened()
 * writes the head and completes connected_. After that onData() matches the device's confirmations
 * with the ids recorded by noteSent() and expectParts(), so an id has to be recorded before its
 * answer is read. Every ending passes through teardown(), and ended_ keeps ended() to one
 * emission. The message handler and the listeners may delete the session, hence the tickets tested
 * after calling them.
 */
#include "nas_sdk/download/service/nas_socket.h"

#include "nas_sdk/download/service/upload_head.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QPointer>
#include <QSslSocket>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

const QString diskWriteDisable = QStringLiteral("MSG_DISK_WRITE_DISABLE");
const QString fileNameTooLong = QStringLiteral("MSG_FILENAME_TOO_LONG");

Clock& workerClock()
{
    return WorkerContext::current().clock();
}

bool isHttps(const QUrl& address)
{
    return address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

} // namespace

NasSocket::NasSocket(QUrl address, UploadStreamSettings settings, MessageHandler onMessage)
    : address_(std::move(address))
    , settings_(std::move(settings))
    , onMessage_(std::move(onMessage))
    , lastReceivedMs_(workerClock().nowMs())
{
    // Not awaited: a QCoro task runs at once up to its first suspension, so the members it uses
    // have to be set by now. The outcome is reported through connected().
    init();
}

NasSocket::~NasSocket()
{
    teardown();
}

QCoro::Task<> NasSocket::init()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const std::shared_ptr<SessionSource> source = SessionSource::current();
    QCoro::Task<Result<SessionSource::CurrentUser, QString>> reading = source->currentUser();
    Result<SessionSource::CurrentUser, QString> user = co_await std::move(reading);
    // destroy() may have come while the user was being read. connected_ has failed by then, and
    // opening a socket now would revive an ended session.
    if (!alive || abandoned_) {
        co_return;
    }
    if (!user || !user.value()) {
        failConnect(QStringLiteral("未登录，不执行socket连接"));
        co_return;
    }
    const SdkUserInfo& info = *user.value();
    Log::i(QStringLiteral("已登录") + QString::number(info.id) + QStringLiteral("，执行socket连接"));
    // This name goes into the request head only; the connection itself is made to the host of
    // address_.
    const QString host = settings_.hostName.isEmpty() ? UploadHead::hostOf(address_) : settings_.hostName;
    const std::optional<QByteArray> head = UploadHead::request(workerClock().nowMs(), info.sessionId, info.nasSN, host);
    if (!head || address_.host().isEmpty()) {
        failConnect(QStringLiteral("the upload address cannot be used: ") + address_.toString());
        co_return;
    }
    open(*head);
}

void NasSocket::open(const QByteArray& head)
{
    // Kept until onOpened(), as nothing can be sent before the connection is up.
    head_ = head;
    const bool https = isHttps(address_);
    if (https) {
        auto tls = std::make_unique<QSslSocket>();
        // A second view of the object socket_ owns, for the calls only a TLS socket has.
        // teardown() clears both together.
        tls_ = tls.get();
        socket_ = std::move(tls);
    } else {
        socket_ = std::make_unique<QTcpSocket>();
    }
    QTcpSocket* socket = socket_.get();
    connect(socket, &QTcpSocket::readyRead, this, &NasSocket::onData);
    connect(socket, &QTcpSocket::disconnected, this, &NasSocket::onClosedByDevice);
    connect(socket, &QTcpSocket::errorOccurred, this, &NasSocket::onSocketError);
    connect(socket, &QTcpSocket::bytesWritten, this, &NasSocket::writable);
    // One limit for the TCP connection and the TLS handshake together: the timer runs until
    // onOpened() or teardown() resets it.
    connectTimer_ = workerClock().singleShot(settings_.connectTimeout, [this] { failConnect(QStringLiteral("connect timed out")); });
    // A port in the address wins: https with 8443 keeps 8443, https without a port gets 443, plain
    // http 80.
    const auto port = static_cast<quint16>(address_.port(https ? 443 : 80));
    if (https) {
        // The platform's checks, with the authorities the HTTP client trusts.
        tls_->setSslConfiguration(NasHttpClient::sslConfiguration());
        // From here until `encrypted`, inHandshake() lets a failure count as a TLS one rather than
        // a failed connection.
        connect(tls_, &QSslSocket::connected, this, [this] { tcpConnected_ = true; });
        connect(tls_, &QSslSocket::encrypted, this, &NasSocket::onOpened);
        // bytesToWrite() includes encrypted bytes, so a sender waiting for it to fall must also
        // wake when those leave.
        connect(tls_, &QSslSocket::encryptedBytesWritten, this, &NasSocket::writable);
        tls_->connectToHostEncrypted(address_.host(), port);
    } else {
        connect(socket, &QTcpSocket::connected, this, &NasSocket::onOpened);
        socket->connectToHost(address_.host(), port);
    }
}

void NasSocket::onOpened()
{
    if (!socket_ || connected_.isCompleted()) {
        return;
    }
    connectTimer_.reset();
    Log::i(QStringLiteral("socket init"));
    // The silence count starts now; otherwise the time spent reading the user and connecting would
    // count as silence.
    lastReceivedMs_ = workerClock().nowMs();
    watchdog_ = workerClock().periodic(std::chrono::seconds(1), [this] { checkSilence(); });
    socket_->write(head_);
    // Comes last: whoever waits for it may write at once, and those parts have to follow the head.
    connected_.complete();
}

bool NasSocket::inHandshake() const
{
    return tls_ != nullptr && tcpConnected_ && !connected_.isCompleted();
}

void NasSocket::failConnect(const QString& reason, bool handshake)
{
    if (connected_.isCompleted()) {
        return;
    }
    Log::e(QStringLiteral("upload socket: cannot connect to %1: %2%3")
               .arg(address_.toString(), handshake ? QStringLiteral("TLS handshake failed: ") : QString(), reason));
    // Before the completion, so that whoever is resumed by the failure already finds isDestroyed()
    // true.
    teardown();
    connected_.completeError(handshake ? std::make_exception_ptr(UploadTlsFailure(reason))
                                       : std::make_exception_ptr(NasSocketException(NasSocketException::Kind::error, reason)));
    if (!ended_) {
        ended_ = true;
        emit ended();
    }
}

bool NasSocket::write(const QByteArray& bytes)
{
    if (!isOpen()) {
        return false;
    }
    // The pointer form copies what the socket keeps: a QByteArray would be kept by reference, and
    // callers hand raw views of buffers they reuse or free.
    const bool whole = socket_->write(bytes.constData(), bytes.size()) == bytes.size();
    // Hands what the kernel takes now, instead of a block per event-loop turn.
    socket_->flush();
    // True means the socket accepted all the bytes, not that they have left; a partly accepted
    // block gives false.
    return whole;
}

qint64 NasSocket::bytesToWrite() const
{
    if (!socket_) {
        return 0;
    }
    // Under TLS data waits in two places, as plain bytes and as encrypted ones. With 1000 plain
    // and 500 encrypted bytes waiting the result is 1500.
    return socket_->bytesToWrite() + (tls_ ? tls_->encryptedBytesToWrite() : 0);
}

void NasSocket::noteSent(qint64 id)
{
    sentIds_.insert(id);
    // Keeps a count that expectParts() set: after expectParts(7, 2), noting id 7 for both parts
    // still leaves 2 confirmations owed.
    if (!partsOwed_.contains(id)) {
        partsOwed_.insert(id, 1);
    }
}

void NasSocket::expectParts(qint64 id, int parts)
{
    partsOwed_.insert(id, std::max(parts, 1));
}

// Any bytes received restart the silence count. Failures are handled first, then confirmations,
// and the session is ended last, so confirmations that share a chunk with the end are still
// reported.
void NasSocket::onData()
{
    if (!socket_) {
        return;
    }
    const QByteArray chunk = socket_->readAll();
    lastReceivedMs_ = workerClock().nowMs();
    const UploadChunkOutcome outcome = parser_.feed(chunk);
    const LifeGuard::Ticket alive = guard_.ticket();

    for (const UploadLineFailure& failure : outcome.failures) {
        // A disk failure concerns the whole device and is passed on without an id; a name that is
        // too long is passed on only for an id sent here.
        if (failure.msg == diskWriteDisable) {
            onMessage_(DiskWriteDisableMessage {});
        } else if (failure.msg == fileNameTooLong && sentIds_.contains(failure.uniq)) {
            onMessage_(FileNameTooLongMessage {failure.uniq});
        }
        if (!alive) {
            return;
        }
    }
    std::vector<qint64> ids;
    for (const qint64 id : outcome.confirmed) {
        if (sentIds_.contains(id)) {
            const auto owed = partsOwed_.find(id);
            // With 2 parts owed, the first confirmation leaves 1 and the id is held back; the
            // second leaves 0 and the id is reported.
            if (owed != partsOwed_.end() && --owed.value() > 0) {
                Log::i(QStringLiteral("upload socket: a part of %1 confirmed, %2 more to come").arg(id).arg(owed.value()));
                continue;
            }
            partsOwed_.remove(id);
            ids.push_back(id);
        } else {
            Log::e(QStringLiteral("upload socket: a confirmation of %1, which was not sent here, is ignored").arg(id));
        }
    }
    if (!ids.empty()) {
        onMessage_(CompleteSubTasksMessage {ids});
        if (!alive) {
            return;
        }
    }
    // A failure takes precedence: a chunk holding both a failure and the end finishes the session
    // as responseError.
    if (!outcome.failures.empty()) {
        // The device's text goes into logs: its head is enough.
        destroyWith(NasSocketException(NasSocketException::Kind::responseError, outcome.failures.front().msg.left(200)));
    } else if (outcome.end) {
        destroyWith(NasSocketException(NasSocketException::Kind::responseEnd, {}, ids));
    }
}

void NasSocket::onClosedByDevice()
{
    if (!connected_.isCompleted()) {
        failConnect(QStringLiteral("the device closed the connection"), inHandshake());
        return;
    }
    // Bytes that arrived before the close may hold the last confirmations or the end. If onData()
    // ends the session over them, its reason stands and `done` is not published.
    if (socket_ && socket_->bytesAvailable() > 0) {
        onData();
        if (!socket_) {
            return;
        }
    }
    Log::i(QStringLiteral("socket done"));
    destroyWith(NasSocketException(NasSocketException::Kind::done));
}

void NasSocket::onSocketError()
{
    if (!socket_) {
        return;
    }
    if (!connected_.isCompleted()) {
        failConnect(socket_->errorString(), inHandshake() || socket_->error() == QAbstractSocket::SslHandshakeFailedError);
        return;
    }
    // Qt reports a close by the other side as an error too; sending it the same way makes both
    // signals end as `done`.
    if (socket_->error() == QAbstractSocket::RemoteHostClosedError) {
        onClosedByDevice();
        return;
    }
    Log::e(QStringLiteral("socket error"));
    destroyWith(NasSocketException(NasSocketException::Kind::error, socket_->errorString()));
}

void NasSocket::checkSilence()
{
    // Whole seconds, compared with `>`: with a limit of 30, a silence of 30.9 s counts as 30 and
    // passes, while 31 s ends the session.
    const qint64 silentSeconds = (workerClock().nowMs() - lastReceivedMs_) / 1000;
    if (silentSeconds > settings_.silenceLimit.count()) {
        Log::e(QStringLiteral("upload socket: no answer for %1 s").arg(silentSeconds));
        destroyWith(NasSocketException(NasSocketException::Kind::responseTimeout));
    }
}

QCoro::Task<> NasSocket::close()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    QFuture<void> connecting = connected();
    co_await connecting;
    if (!alive) {
        co_return;
    }
    // Waiting for the connection keeps the marker behind the head. Only the marker is written and
    // the connection stays up, so the device's last answers can still arrive.
    if (isOpen()) {
        socket_->write(UploadHead::endMarker());
    }
}

bool NasSocket::teardown()
{
    connectTimer_.reset();
    watchdog_.reset();
    if (!socket_) {
        return false;
    }
    // The order matters: socket_ is empty first, so handlers that test it return; the signals are
    // cut before abort(), whose `disconnected` would otherwise look like a close by the device.
    // deleteLater() is needed because this can run inside one of the socket's own signals.
    QTcpSocket* socket = socket_.release();
    tls_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    return true;
}

void NasSocket::destroy()
{
    // Tells an init() still waiting for the user not to open a connection any more.
    abandoned_ = true;
    teardown();
    if (!connected_.isCompleted()) {
        connected_.completeError(
            std::make_exception_ptr(NasSocketException(NasSocketException::Kind::closed, QStringLiteral("ended before it connected"))));
    }
    if (ended_) {
        return;
    }
    // Set before the signals, so that a listener calling destroy() again causes no second ended().
    ended_ = true;
    const LifeGuard::Ticket alive = guard_.ticket();
    emit writable();
    if (alive) {
        emit ended();
    }
}

void NasSocket::destroyWith(const NasSocketException& exception)
{
    // The first reason wins; later ones are dropped without a signal.
    if (ended_) {
        return;
    }
    // Marked first: what the listeners do (an upload ending the session) must not announce the
    // end before every listener has heard why.
    ended_ = true;
    abandoned_ = true;
    teardown();
    if (!connected_.isCompleted()) {
        connected_.completeError(std::make_exception_ptr(exception));
    }
    const LifeGuard::Ticket alive = guard_.ticket();
    // The reason goes out before writable(), so that a sender woken by it can already know why the
    // session is gone.
    emit this->exception(exception);
    if (alive) {
        emit writable();
    }
    if (alive) {
        emit ended();
    }
}
