#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdint>
#include <memory>
#include <string>

class TestCertificateAuthority;

// The fake cloud's push channel: a secure WebSocket server on 127.0.0.1 that takes the client's
// channel at "/orvanas/websocket?sid=<session>&nas=<serial>" (other paths and sessions are
// closed), answers every heartbeat {type: "ping"} with {msg: "ack_ping"} and sends notices to
// every open channel. The device's own port speaks HTTP only, so the client reaches this server
// through its push host setting. Lives on the thread that made it, which must run an event loop.
class ChatPushServer {
public:
    // The code of the notice sent when a chat message is added.
    static constexpr const char* chatAddedCode = "MSG_ZUVEVO_ADDED";

    ChatPushServer(const std::shared_ptr<const TestCertificateAuthority>& authority, QString sessionId, QString serial);
    ChatPushServer(const ChatPushServer&) = delete;
    ChatPushServer& operator=(const ChatPushServer&) = delete;
    ~ChatPushServer();

    bool isListening() const { return listening_; }
    // "127.0.0.1:<port>"
    QString hostAndPort() const;
    // Channels open now.
    int openCount() const;
    // Heartbeats answered so far.
    int acknowledged() const { return acknowledged_; }

    // Sends {msg: code, status: true, data} to every open channel; how many it reached.
    int notify(const std::string& code, const nlohmann::ordered_json& data);
    // The notice of a chat message added at the top: {msgid, msgtype}.
    int notifyChatAdded(std::int64_t id, const std::string& kind);

private:
    void accept(QWebSocket* socket);
    void answer(QWebSocket& socket, const QString& text);

    QWebSocketServer server_;
    QString sessionId_;
    QString serial_;
    QList<QPointer<QWebSocket>> channels_;
    int acknowledged_ = 0;
    bool listening_ = false;
};
