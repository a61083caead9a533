#pragma once

#include <memory>

class QObject;

namespace event_bus_detail {
struct Subscriber;
struct BusState;
} // namespace event_bus_detail

// One subscription to a worker's NasEventBus. It ends when cancelled or destroyed; once ended,
// its handler is not called again, even by a delivery in progress. Cancel it on its worker.
class NasEventSubscription {
public:
    // A subscription to nothing.
    NasEventSubscription() = default;
    NasEventSubscription(NasEventSubscription&& other) noexcept = default;
    // Ends this subscription first, then takes the other one over.
    NasEventSubscription& operator=(NasEventSubscription&& other) noexcept;
    NasEventSubscription(const NasEventSubscription&) = delete;
    NasEventSubscription& operator=(const NasEventSubscription&) = delete;
    ~NasEventSubscription();

    void cancel();
    bool isActive() const;

    // Hands the subscription to `owner` (a QObject on the same worker): it ends when `owner` is
    // destroyed.
    void bindTo(QObject& owner) &&;

private:
    friend class NasEventBus;
    NasEventSubscription(std::weak_ptr<event_bus_detail::BusState> bus,
                         std::shared_ptr<event_bus_detail::Subscriber> subscriber);

    std::weak_ptr<event_bus_detail::BusState> bus_;
    std::shared_ptr<event_bus_detail::Subscriber> subscriber_;
};
