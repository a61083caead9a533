#pragma once

#include "host/channel/messenger_abi.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One deliverable's end of the message link between the host and the application library.
// Messages are byte buffers on named channels; every message and answer is copied on arrival
// and handled on the main thread in a later turn of the event loop. An answer of nothing
// (std::nullopt) means no handler listens on that channel.
//
// Use it on the main thread only; it must outlive the channels made on it.
class BinaryMessenger {
public:
    using Reply = std::function<void(std::optional<QByteArray> answer)>;
    using Handler = std::function<void(const QByteArray& message, Reply reply)>;

    BinaryMessenger();
    BinaryMessenger(const BinaryMessenger&) = delete;
    BinaryMessenger& operator=(const BinaryMessenger&) = delete;
    // Tells the peer to forget this end; answers still awaited are dropped.
    ~BinaryMessenger();

    // What the peer calls to reach this end.
    NasMessengerEndpoint endpoint() const;
    // The peer's end, where send() goes.
    void connectPeer(const NasMessengerEndpoint& peer);
    bool hasPeer() const;

    // Installs the handler of `channel`, replacing any earlier one; an empty handler removes it.
    void setMessageHandler(const QString& channel, Handler handler);

    // Sends `message` to the peer; `onReply` (optional) gets the answer. Without a peer the
    // answer is nothing, in a later turn.
    void send(const QString& channel, const QByteArray& message, Reply onReply = {});

    struct State;

private:
    std::shared_ptr<State> state_;
};
