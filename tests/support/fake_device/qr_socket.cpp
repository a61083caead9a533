/*
 * Runs a local secure WebSocket server that sends scripted login answers. Accepted sockets are
 * appended to a list, and their position there is the index that the other methods take. Entries
 * are not removed, so an index keeps its meaning after its socket has gone.
 */
#include "tests/support/fake_device/qr_socket.h"

#include "tests/support/fake_device/test_certificate_authority.h"

#include <QJsonDocument>
#include <QJsonObject>

QrSocketServer::QrSocketServer(const std::shared_ptr<const TestCertificateAuthority>& authority)
    : server_(QStringLiteral("fake cloud"), QWebSocketServer::SecureMode)
{
    // Without an authority there is no certificate to offer, so the server does not listen and
    // isListening() stays false.
    if (authority) {
        if (auto configuration = authority->qtServerConfiguration()) {
            server_.setSslConfiguration(*configuration);
        }
    }
    QObject::connect(&server_, &QWebSocketServer::newConnection, &server_, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QWebSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(&server_);
            connections_.append(socket);
        }
    });
    // Port 0 lets the system choose a free port; baseUrl() reports it once listening.
    listening_ = authority != nullptr && server_.listen(QHostAddress::LocalHost, 0);
}

QString QrSocketServer::baseUrl() const
{
    return QStringLiteral("wss://127.0.0.1:") + QString::number(server_.serverPort());
}

bool QrSocketServer::isOpen(qsizetype index) const
{
    const QWebSocket* socket = connection(index);
    return socket != nullptr && socket->state() == QAbstractSocket::ConnectedState;
}

qsizetype QrSocketServer::latestOpen() const
{
    for (qsizetype index = connections_.size() - 1; index >= 0; --index) {
        if (isOpen(index)) {
            return index;
        }
    }
    return -1;
}

void QrSocketServer::send(qsizetype index, const QString& text) const
{
    // An index of -1 or of a vanished socket gives null and the message is dropped, so
    // latestOpen() can be passed on directly.
    if (QWebSocket* socket = connection(index)) {
        socket->sendTextMessage(text);
    }
}

void QrSocketServer::accept(qsizetype index, const QString& loginSid, const QString& nas,
    const std::optional<QString>& accountType) const
{
    QJsonObject data {{QStringLiteral("action"), QStringLiteral("accept")}, {QStringLiteral("login_sid"), loginSid},
        {QStringLiteral("nas"), nas}};
    // The key is left out entirely when there is no account type, which differs from sending an
    // empty one.
    if (accountType) {
        data.insert(QStringLiteral("account_type"), *accountType);
    }
    send(index, QString::fromUtf8(QJsonDocument(QJsonObject {{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact)));
}

void QrSocketServer::reject(qsizetype index) const
{
    send(index, QStringLiteral(R"({"data":{"action":"reject"}})"));
}
