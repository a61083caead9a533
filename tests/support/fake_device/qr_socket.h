#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>
#include <optional>

class TestCertificateAuthority;

// The fake cloud's QR-code confirmation sockets: a secure WebSocket server on 127.0.0.1 that
// keeps every connection in order and plays the phone's answers ("accept" with the session,
// device and account type of the confirmation, or "reject"). Lives on the thread that made it,
// which must run an event loop.
class QrSocketServer {
public:
    explicit QrSocketServer(const std::shared_ptr<const TestCertificateAuthority>& authority);

    bool isListening() const { return listening_; }
    // "wss://127.0.0.1:<port>"
    QString baseUrl() const;

    qsizetype connectionCount() const { return connections_.size(); }
    // The n-th accepted connection, null once it is gone.
    QWebSocket* connection(qsizetype index) const { return connections_.value(index).data(); }
    bool isOpen(qsizetype index) const;
    // The newest connection that is still open, or -1.
    qsizetype latestOpen() const;

    void send(qsizetype index, const QString& text) const;
    void accept(qsizetype index, const QString& loginSid, const QString& nas,
        const std::optional<QString>& accountType) const;
    void reject(qsizetype index) const;

private:
    QWebSocketServer server_;
    QList<QPointer<QWebSocket>> connections_;
    bool listening_ = false;
};
