/*
 * Replaces, opens and drops one web socket: open() empties the slot through close(), stores the
 * new socket, and leaves the connecting to a queued call that first checks that the slot still
 * holds that socket.
 */
#include "nas_sdk/repository/web_socket_slot.h"

#include "nas_sdk/network/nas_http_client.h"

#include <QMetaObject>
#include <QObject>

WebSocketSlot::WebSocketSlot(QObject& owner)
    : owner_(owner)
{
}

WebSocketSlot::~WebSocketSlot()
{
    close(QWebSocketProtocol::CloseCodeGoingAway);
}

QWebSocket& WebSocketSlot::open(const QUrl& address)
{
    close();
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, &owner_);
    socket->setSslConfiguration(NasHttpClient::sslConfiguration());
    socket_ = socket;
    // Queued, so that the caller's handlers are connected before anything can arrive; a socket
    // closed meanwhile never connects.
    QMetaObject::invokeMethod(
        socket,
        [this, socket, address] {
            if (holds(socket)) {
                socket->open(address);
            }
        },
        Qt::QueuedConnection);
    return *socket;
}

void WebSocketSlot::close(QWebSocketProtocol::CloseCode code)
{
    QWebSocket* socket = socket_.data();
    // Emptied before the socket is closed, so code that runs during the closing already finds an
    // empty slot and holds() fails for the old socket.
    socket_.clear();
    if (socket == nullptr) {
        return;
    }
    QObject::disconnect(socket, nullptr, &owner_, nullptr);
    socket->close(code);
    socket->deleteLater();
}
