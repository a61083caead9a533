#pragma once

#include <QPointer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketProtocol>

class QObject;

// The one WebSocket that an owner keeps for one purpose. Opening a new socket closes the
// earlier one first, so that no replaced socket keeps delivering; a closed socket loses every
// connection to the owner and is deleted once control is back in the event loop. The socket is
// a child of the owner and uses the TLS configuration of the shared HTTP client.
class WebSocketSlot {
public:
    explicit WebSocketSlot(QObject& owner);
    WebSocketSlot(const WebSocketSlot&) = delete;
    WebSocketSlot& operator=(const WebSocketSlot&) = delete;
    // Closes the current socket (going away).
    ~WebSocketSlot();

    // Closes the current socket, then makes a new one, which starts connecting to `address`
    // once the caller has connected its handlers and returned to the event loop.
    QWebSocket& open(const QUrl& address);

    // Closes the current socket, if any, with `code`; the slot is empty afterwards.
    void close(QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal);

    // The current socket, or null.
    QWebSocket* socket() const { return socket_.data(); }
    bool holds(const QWebSocket* socket) const { return socket != nullptr && socket_.data() == socket; }

private:
    QObject& owner_;
    QPointer<QWebSocket> socket_;
};
