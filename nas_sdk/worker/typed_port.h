#pragma once

#include "nas_sdk/worker/message_traits.h"
#include "nas_sdk/worker/port.h"

#include <any>
#include <utility>
#include <variant>

// Ports carry any copyable value; the workers' inboxes each take a closed set of message types
// (a std::variant), sent as that variant and handled by one visit.

// A visitor made of lambdas, one per message type.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// Sends `message` as a value of the closed set `Set`; false when the port is closed or null.
template <class Set, class Message>
    requires std::is_constructible_v<Set, Message>
bool sendAs(const SendPort& port, Message&& message)
{
    static_assert(CopiedAcrossWorkers<Set>, "an inbox's messages are copied values");
    return port.send(Set(std::forward<Message>(message)));
}

// Calls `visitor` with the alternative held when `message` is of the closed set `Set`; false
// (and nothing called) for a message of another kind.
template <class Set, class Visitor>
bool visitAs(const PortMessage& message, Visitor&& visitor)
{
    const auto* typed = std::any_cast<Set>(&message);
    if (typed == nullptr) {
        return false;
    }
    std::visit(std::forward<Visitor>(visitor), *typed);
    return true;
}
