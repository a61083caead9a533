#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstddef>
#include <memory>
#include <vector>

class TestCertificateAuthority;

// The cloud portal's end of the push channel for tests: a secure WebSocket server on 127.0.0.1
// with a certificate of the test authority. It keeps every connection it accepted with its
// address and the texts it received, and can answer each heartbeat with an acknowledgement.
class PushTestPortal {
public:
    struct Connection {
        std::unique_ptr<QWebSocket> socket;
        QUrl requestUrl;
        QStringList received;
        bool closed = false;
    };

    explicit PushTestPortal(const TestCertificateAuthority& authority);
    PushTestPortal(const PushTestPortal&) = delete;
    PushTestPortal& operator=(const PushTestPortal&) = delete;
    ~PushTestPortal();

    bool listen();
    // "127.0.0.1:<port>".
    QString hostAndPort() const;

    void setAcknowledgesHeartbeats(bool acknowledges) { acknowledgesHeartbeats_ = acknowledges; }

    std::size_t connectionCount() const { return connections_.size(); }
    const Connection& connection(std::size_t index) const { return *connections_.at(index); }

    void send(std::size_t index, const QString& text);
    void sendBinary(std::size_t index, const QByteArray& bytes);
    // Ends the connection from the portal's side.
    void close(std::size_t index);

private:
    void accept();

    QWebSocketServer server_;
    std::vector<std::unique_ptr<Connection>> connections_;
    bool acknowledgesHeartbeats_ = false;
};
