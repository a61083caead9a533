#pragma once

#include "nas_sdk/event_bus/nas_event.h"
#include "nas_sdk/event_bus/nas_event_subscription.h"

#include <concepts>
#include <functional>
#include <memory>

// The event bus of the calling worker: there is one per worker and an event never leaves the
// worker it was published in. Delivery is synchronous: every subscriber whose type matches runs
// inside fire(), in subscription order. A subscriber added during a delivery does not receive
// that event; one cancelled during a delivery is not called after the cancellation. An error
// thrown by a handler is logged and does not stop the delivery to the others.
class NasEventBus {
public:
    using Handler = std::function<void(const NasEvent&)>;

    static void fire(const NasEvent& event);

    // The events of type T, subtypes included.
    template <class T>
        requires std::derived_from<T, NasEvent>
    [[nodiscard]] static NasEventSubscription on(std::function<void(const T&)> handler)
    {
        return current().subscribe([handler = std::move(handler)](const NasEvent& event) {
            if (const auto* matching = dynamic_cast<const T*>(&event)) {
                handler(*matching);
            }
        });
    }

    // Every event.
    [[nodiscard]] static NasEventSubscription on(Handler handler);

    // Made by the worker's WorkerContext on first use; use the static operations.
    NasEventBus();
    NasEventBus(const NasEventBus&) = delete;
    NasEventBus& operator=(const NasEventBus&) = delete;
    ~NasEventBus();

    std::size_t subscriberCount() const;

private:
    static NasEventBus& current();
    NasEventSubscription subscribe(Handler handler);
    void deliver(const NasEvent& event) const;

    std::shared_ptr<event_bus_detail::BusState> state_;
};
