/*
 * Runs the server end of the push channel inside the test process. Accepted sockets are kept in
 * order of arrival, and tests address them by that index to send, close or inspect. Handlers on
 * each socket record what the client sent and whether the connection ended, and answer heartbeats
 * when a test asks for it. The server has to listen before its address can be handed to the
 * client.
 */
#include "tests/nas_sdk/notification/push_test_portal.h"

#include "tests/support/fake_device/test_certificate_authority.h"

#include <nlohmann/json.hpp>

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

#include <openssl/pem.h>

namespace {

bool isHeartbeat(const QString& text)
{
    // With exceptions switched off, text that is not JSON gives a discarded value, which is no
    // object and so no heartbeat.
    const auto message = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    return message.is_object() && message.value("type", "") == "ping";
}

} // namespace

PushTestPortal::PushTestPortal(const TestCertificateAuthority& authority)
    : server_(QStringLiteral("push test portal"), QWebSocketServer::SecureMode)
{
    if (const auto tls = authority.qtServerConfiguration()) {
        server_.setSslConfiguration(*tls);
    }
    QObject::connect(&server_, &QWebSocketServer::newConnection, &server_, [this] { accept(); });
}

PushTestPortal::~PushTestPortal()
{
    // Cuts the signal handlers, not the network connection. Destroying an open socket can still
    // emit disconnected, and that handler writes to the Connection being destroyed.
    for (const auto& connection : connections_) {
        connection->socket->disconnect();
    }
}

bool PushTestPortal::listen()
{
    // Port 0 lets the system pick a free port, so hostAndPort() is meaningful only after this
    // succeeds.
    return server_.listen(QHostAddress::LocalHost, 0);
}

QString PushTestPortal::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(server_.serverPort());
}

void PushTestPortal::send(std::size_t index, const QString& text)
{
    // An index the portal has not accepted yet throws std::out_of_range, so tests wait for the
    // connection first.
    connections_.at(index)->socket->sendTextMessage(text);
}

void PushTestPortal::sendBinary(std::size_t index, const QByteArray& bytes)
{
    connections_.at(index)->socket->sendBinaryMessage(bytes);
}

void PushTestPortal::close(std::size_t index)
{
    connections_.at(index)->socket->close();
}

void PushTestPortal::accept()
{
    while (server_.hasPendingConnections()) {
        auto connection = std::make_unique<Connection>();
        // The socket is also a child of the server. connections_ is declared after server_ and so
        // destroyed first, which removes each socket from its parent before the server deletes its
        // children.
        connection->socket.reset(server_.nextPendingConnection());
        connection->requestUrl = connection->socket->requestUrl();
        // The handlers keep this pointer. It stays valid when the vector grows, because only the
        // owning pointers move, not the Connection itself.
        Connection* const accepted = connection.get();
        QObject::connect(accepted->socket.get(), &QWebSocket::textMessageReceived, &server_, [this, accepted](const QString& text) {
            accepted->received << text;
            if (acknowledgesHeartbeats_ && isHeartbeat(text)) {
                accepted->socket->sendTextMessage(QStringLiteral(R"({"msg":"ack_ping","status":true,"data":{}})"));
            }
        });
        QObject::connect(accepted->socket.get(), &QWebSocket::disconnected, &server_, [accepted] { accepted->closed = true; });
        connections_.push_back(std::move(connection));
    }
}
