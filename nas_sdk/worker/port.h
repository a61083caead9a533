#pragma once

#include <any>
#include <functional>
#include <memory>

// A message travelling between workers: any copyable value. It is copied on send, so the
// receiving worker gets a value of its own; message types hold plain values, never pointers to
// another worker's objects. A SendPort is itself a valid message.
using PortMessage = std::any;

namespace port_detail {
struct PortCore;
}

// The sending side of a port: a small copyable handle that any worker may hold and use.
// A default-constructed SendPort goes nowhere.
class SendPort {
public:
    SendPort() = default;

    // Posts a copy of `message` to the port's owner, whose handler receives it on the owner's
    // thread, in sending order. False (and nothing delivered) when the port is closed or null.
    bool send(PortMessage message) const;

    bool isNull() const { return !core_; }

    // Two handles are equal when they lead to the same port.
    friend bool operator==(const SendPort&, const SendPort&) = default;

private:
    friend class ReceivePort;
    explicit SendPort(std::shared_ptr<port_detail::PortCore> core);

    std::shared_ptr<port_detail::PortCore> core_;
};

// The receiving side of a port, owned by one object on one worker: messages sent to its
// SendPort run its handler on the thread that opened it.
// Open, use and close it on that thread. Closing (or destroying) it makes every later send a
// harmless no-op and drops messages that have not been handled yet.
class ReceivePort {
public:
    using Handler = std::function<void(const PortMessage&)>;

    // Opens a port on the calling worker; messages are dropped until a handler is set.
    ReceivePort();
    explicit ReceivePort(Handler handler);
    ReceivePort(const ReceivePort&) = delete;
    ReceivePort& operator=(const ReceivePort&) = delete;
    ~ReceivePort();

    // Routes the port's messages to `handler` (replacing any earlier one).
    void listen(Handler handler);

    SendPort sendPort() const;

    void close();
    bool isClosed() const;

private:
    std::shared_ptr<port_detail::PortCore> core_;
};
