/*
 * Delivers events synchronously to the handlers subscribed on the calling worker's bus. The bus
 * and its subscriptions share two things: the list of subscribers, which a subscription refers to
 * only weakly and so may outlive, and the single subscriber, which both hold. Cancelling clears
 * the subscriber's flag for deliveries already under way and takes it off the list for later ones.
 * No mutex guards this state, so it must be used on one worker.
 */
#include "nas_sdk/event_bus/nas_event_bus.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/worker_context.h"

#include <QObject>

#include <algorithm>
#include <exception>
#include <vector>

namespace event_bus_detail {

struct Subscriber {
    NasEventBus::Handler handler;
    // Cleared by cancel() and not set again; deliver() reads it just before each call.
    bool active = true;
};

struct BusState {
    std::vector<std::shared_ptr<Subscriber>> subscribers;

    void remove(const Subscriber* subscriber)
    {
        // Matched by address, so two subscriptions with the same handler stay independent.
        std::erase_if(subscribers, [subscriber](const auto& entry) { return entry.get() == subscriber; });
    }
};

} // namespace event_bus_detail

using event_bus_detail::BusState;
using event_bus_detail::Subscriber;

namespace {

// Keeps a subscription as a child of its owner, so that it ends with the owner.
class SubscriptionKeeper final : public QObject {
public:
    SubscriptionKeeper(NasEventSubscription subscription, QObject& owner)
        : QObject(&owner)
        , subscription_(std::move(subscription))
    {
    }

private:
    NasEventSubscription subscription_;
};

} // namespace

NasEventSubscription::NasEventSubscription(std::weak_ptr<BusState> bus, std::shared_ptr<Subscriber> subscriber)
    : bus_(std::move(bus))
    , subscriber_(std::move(subscriber))
{
}

NasEventSubscription& NasEventSubscription::operator=(NasEventSubscription&& other) noexcept
{
    if (this != &other) {
        // Without this, the old subscriber would stay on the bus's list with no subscription left
        // to cancel it. The self-assignment check above keeps it from ending the very subscription
        // being kept.
        cancel();
        bus_ = std::move(other.bus_);
        subscriber_ = std::move(other.subscriber_);
    }
    return *this;
}

NasEventSubscription::~NasEventSubscription()
{
    cancel();
}

void NasEventSubscription::cancel()
{
    // Empty after default construction, a move or an earlier cancel, so a repeated call does
    // nothing.
    if (!subscriber_) {
        return;
    }
    subscriber_->active = false;
    // The lock fails once the bus is gone; then there is no list left to edit.
    if (const auto bus = bus_.lock()) {
        bus->remove(subscriber_.get());
    }
    subscriber_.reset();
    bus_.reset();
}

bool NasEventSubscription::isActive() const
{
    return subscriber_ != nullptr && subscriber_->active && !bus_.expired();
}

// Leaves this object empty, so its own destructor no longer cancels anything; the keeper's does,
// when the owner deletes its children.
void NasEventSubscription::bindTo(QObject& owner) &&
{
    // Owned by the owner's children.
    new SubscriptionKeeper(std::move(*this), owner);
}

NasEventBus::NasEventBus()
    : state_(std::make_shared<BusState>())
{
}

NasEventBus::~NasEventBus() = default;

NasEventBus& NasEventBus::current()
{
    return WorkerContext::current().local<NasEventBus>();
}

void NasEventBus::fire(const NasEvent& event)
{
    current().deliver(event);
}

NasEventSubscription NasEventBus::on(Handler handler)
{
    return current().subscribe(std::move(handler));
}

std::size_t NasEventBus::subscriberCount() const
{
    return state_->subscribers.size();
}

NasEventSubscription NasEventBus::subscribe(Handler handler)
{
    auto subscriber = std::make_shared<Subscriber>(Subscriber {std::move(handler)});
    state_->subscribers.push_back(subscriber);
    // The caller must keep the result or bind it to an owner: dropping it cancels the subscription
    // at once.
    return NasEventSubscription(state_, std::move(subscriber));
}

void NasEventBus::deliver(const NasEvent& event) const
{
    // The subscribers at the start of this delivery; each copy keeps its handler alive while it runs.
    const std::vector<std::shared_ptr<Subscriber>> receivers = state_->subscribers;
    for (const auto& receiver : receivers) {
        // If the first of two handlers cancels the second, the second is still in the copied list
        // and is skipped here.
        if (!receiver->active) {
            continue;
        }
        // Caught inside the loop, so a throwing handler neither ends the delivery nor reaches the
        // caller of fire().
        try {
            receiver->handler(event);
        } catch (const std::exception& error) {
            Log::e(QStringLiteral("NasEventBus subscriber error: ") + QString::fromUtf8(error.what()));
        } catch (...) {
            Log::e(QStringLiteral("NasEventBus subscriber error: unknown error"));
        }
    }
}
