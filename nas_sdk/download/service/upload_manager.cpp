/*
 * Keeps one session for a service and lends it to each upload in turn. upload() takes the session
 * from getCurrentOrCreateSocket(), which replaces a destroyed one, so a failed upload costs the
 * next one only a new connection. The address comes from the server manager, and a change of host
 * drops the session. close() ends it in an orderly way and collects the last confirmed ids.
 */
#include "nas_sdk/download/service/upload_manager.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/util/completer.h"

#include <QCoro/QCoroFuture>

#include <utility>

UploadManager::UploadManager(NasSocket::MessageHandler onMessage, UploadStreamSettings settings, Upload::AssetResolver resolveAsset)
    : onMessage_(std::move(onMessage))
    , settings_(std::move(settings))
    , resolveAsset_(std::move(resolveAsset))
{
    if (const std::shared_ptr<ServerManager> serverManager = ServerManager::instance()) {
        address_ = serverManager->knownDirect();
        connect(serverManager.get(), &ServerManager::serverStatus, this, &UploadManager::onServerAddress);
    }
}

UploadManager::~UploadManager()
{
    // An upload may still hold the socket, so releasing this reference alone would not end the
    // session.
    if (socket_) {
        socket_->destroy();
    }
}

QUrl UploadManager::currentAddress() const
{
    if (address_) {
        return *address_;
    }
    return NasEndpoints::current()->originServerUri();
}

std::shared_ptr<NasSocket> UploadManager::getCurrentOrCreateSocket()
{
    if (socket_ && socket_->isDestroyed()) {
        socket_.reset();
    }
    if (!socket_) {
        socket_ = std::make_shared<NasSocket>(currentAddress(), settings_, onMessage_);
    }
    return socket_;
}

Cancelable<void> UploadManager::upload(UploadRequest message, Upload::ProgressHandler onProgress)
{
    auto upload = std::make_shared<Upload>(std::move(message), getCurrentOrCreateSocket(), std::move(onProgress),
        resolveAsset_, settings_);
    upload->start();
    // The cancel handler holds a weak reference, so it does not keep the upload alive and does
    // nothing once the upload is gone.
    const std::weak_ptr<Upload> weak = upload;
    return Cancelable<void>(upload, [weak] {
        if (const std::shared_ptr<Upload> running = weak.lock()) {
            running->completeError(std::make_exception_ptr(CanceledError()));
        }
    });
}

QCoro::Task<std::vector<qint64>> UploadManager::close()
{
    if (!socket_ || socket_->isDestroyed()) {
        co_return std::vector<qint64> {};
    }
    Log::i(QStringLiteral("socket close"));
    const LifeGuard::Ticket alive = guard_.ticket();
    // Held locally because onServerAddress() can empty socket_ while this coroutine waits.
    const std::shared_ptr<NasSocket> socket = socket_;
    auto result = std::make_shared<Completer<std::vector<qint64>>>();
    // Both listeners are in place before close() is called, so an answer that arrives while it
    // runs is not missed. Only a responseEnd exception carries ids; every other ending gives an
    // empty list.
    const QMetaObject::Connection onException = connect(socket.get(), &NasSocket::exception, this,
        [result](const NasSocketException& exception) {
            Log::i(QStringLiteral("socket close: ") + exception.toString());
            result->complete(exception.kind == NasSocketException::Kind::responseEnd ? exception.ids : std::vector<qint64> {});
        });
    const QMetaObject::Connection onEnded
        = connect(socket.get(), &NasSocket::ended, this, [result] { result->complete(std::vector<qint64> {}); });
    try {
        QCoro::Task<> closing = socket->close();
        co_await std::move(closing);
    } catch (...) {
        result->complete(std::vector<qint64> {});
    }
    QFuture<std::vector<qint64>> answer = result->future();
    co_await answer;
    // The manager may have been deleted during the wait; past this point its members are used
    // again.
    if (!alive) {
        co_return std::vector<qint64> {};
    }
    disconnect(onException);
    disconnect(onEnded);
    socket->destroy();
    std::vector<qint64> ids = answer.result();
    co_return ids;
}

void UploadManager::onServerAddress(const QUrl& address)
{
    // Read before address_ is overwritten, so that the log and the exception can name the host
    // being left.
    const QString oldHost = socket_ ? socket_->address().host() : (address_ ? address_->host() : QString());
    address_ = address;
    // Only the host is compared. A move from port 80 to 8080 on the same host keeps the open
    // session, and the new port serves the next one.
    if (!socket_ || socket_->address().host() != address.host()) {
        Log::i(QStringLiteral("socket server change ") + oldHost + QStringLiteral(" ") + address.host());
        if (socket_) {
            // socket_ is emptied before the session is told to end, so a handler that asks for a
            // socket meanwhile gets a new one to the new address.
            const std::shared_ptr<NasSocket> ending = std::move(socket_);
            ending->destroyWith(NasSocketException(NasSocketException::Kind::serverChanged,
                QStringLiteral("the device moved from ") + oldHost + QStringLiteral(" to ") + address.host()));
        }
    }
}
