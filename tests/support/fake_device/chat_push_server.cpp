/*
 * Runs a WebSocket server over TLS and keeps its sockets in channels_, a list of guarded pointers
 * that turn null once a socket is deleted. A new connection goes from the constructor's handler to
 * accept(), which turns it away or wires its text messages to answer() and stores it. notify()
 * walks the same list and writes one prepared text to each connected socket. There is no lock, so
 * calls have to come from the server's own thread.
 */
#include "tests/support/fake_device/chat_push_server.h"

#include "tests/support/fake_device/test_certificate_authority.h"

#include <QUrlQuery>

namespace {

const QString channelPath = QStringLiteral("/orvanas/websocket");

} // namespace

ChatPushServer::ChatPushServer(
    const std::shared_ptr<const TestCertificateAuthority>& authority, QString sessionId, QString serial)
    : server_(QStringLiteral("fake cloud push"), QWebSocketServer::SecureMode)
    , sessionId_(std::move(sessionId))
    , serial_(std::move(serial))
{
    if (authority) {
        if (auto configuration = authority->qtServerConfiguration()) {
            server_.setSslConfiguration(*configuration);
        }
    }
    QObject::connect(&server_, &QWebSocketServer::newConnection, &server_, [this] {
        while (QWebSocket* socket = server_.nextPendingConnection()) {
            accept(socket);
        }
    });
    // Port 0 lets the system pick a free port, which hostAndPort() reads back. Without an
    // authority nothing listens and listening_ stays false.
    listening_ = authority != nullptr && server_.listen(QHostAddress::LocalHost, 0);
}

ChatPushServer::~ChatPushServer()
{
    // disconnect() here cuts the signal connections and does not close the socket. The sockets are
    // children of server_ and outlive channels_, so a late signal could otherwise run a handler on
    // a partly destroyed object.
    for (const QPointer<QWebSocket>& channel : channels_) {
        if (channel) {
            channel->disconnect();
        }
    }
}

QString ChatPushServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(server_.serverPort());
}

int ChatPushServer::openCount() const
{
    int open = 0;
    for (const QPointer<QWebSocket>& channel : channels_) {
        open += channel && channel->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    }
    return open;
}

void ChatPushServer::accept(QWebSocket* socket)
{
    socket->setParent(&server_);
    const QUrl address = socket->requestUrl();
    const QUrlQuery query(address);
    if (address.path() != channelPath || query.queryItemValue(QStringLiteral("sid"), QUrl::FullyDecoded) != sessionId_
        || query.queryItemValue(QStringLiteral("nas"), QUrl::FullyDecoded) != serial_) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unknown channel"));
        socket->deleteLater();
        return;
    }
    QObject::connect(socket, &QWebSocket::textMessageReceived, &server_,
        [this, socket](const QString& text) { answer(*socket, text); });
    QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    // Deleted sockets have left null entries; dropping them here keeps the list from growing with
    // every reconnect.
    channels_.removeAll(QPointer<QWebSocket>());
    channels_.append(socket);
}

void ChatPushServer::answer(QWebSocket& socket, const QString& text)
{
    // With exceptions off, malformed text yields a discarded value that is no object, so it is
    // ignored just like a message without a type.
    const auto message = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    const auto type = message.is_object() ? message.find("type") : message.end();
    if (type != message.end() && type->is_string() && type->get_ref<const std::string&>() == "ping") {
        ++acknowledged_;
        socket.sendTextMessage(QStringLiteral(R"({"msg":"ack_ping","status":true,"data":{}})"));
    }
}

int ChatPushServer::notify(const std::string& code, const nlohmann::ordered_json& data)
{
    const nlohmann::ordered_json notice {{"msg", code}, {"status", true}, {"data", data}};
    const QString text = QString::fromStdString(notice.dump());
    int reached = 0;
    for (const QPointer<QWebSocket>& channel : channels_) {
        if (channel && channel->state() == QAbstractSocket::ConnectedState) {
            channel->sendTextMessage(text);
            ++reached;
        }
    }
    return reached;
}

int ChatPushServer::notifyChatAdded(std::int64_t id, const std::string& kind)
{
    return notify(chatAddedCode, nlohmann::ordered_json {{"msgid", id}, {"msgtype", kind}});
}
