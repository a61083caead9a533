/*
 * Ties a registered watch to a movable handle that knows its registry only weakly, so the handle
 * does not keep the registry alive. Attaching moves the handle into a child object of the owner,
 * whose deletion then ends the watch.
 */
#include "nas_sdk/database/watch_subscription.h"

#include "nas_sdk/database/watch_registry.h"

#include <QObject>

#include <utility>

namespace {

// Keeps a watch for as long as its parent lives.
class WatchKeeper final : public QObject {
public:
    WatchKeeper(QObject* owner, WatchSubscription subscription)
        : QObject(owner)
        , subscription_(std::move(subscription))
    {
    }

private:
    WatchSubscription subscription_;
};

} // namespace

WatchSubscription::WatchSubscription(std::weak_ptr<WatchRegistry> registry, quint64 id)
    : registry_(std::move(registry))
    , id_(id)
{
}

// Empties the source, so its destructor does not remove the watch that moved here.
WatchSubscription::WatchSubscription(WatchSubscription&& other) noexcept
    : registry_(std::exchange(other.registry_, {}))
    , id_(std::exchange(other.id_, 0))
{
}

WatchSubscription& WatchSubscription::operator=(WatchSubscription&& other) noexcept
{
    if (this != &other) {
        // The watch held so far would otherwise stay registered with no handle to end it.
        cancel();
        registry_ = std::exchange(other.registry_, {});
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

WatchSubscription::~WatchSubscription()
{
    cancel();
}

void WatchSubscription::cancel()
{
    // The registry is dropped first, so a second cancel does nothing; a registry that is gone
    // locks to null.
    if (const auto registry = std::exchange(registry_, {}).lock()) {
        registry->remove(id_);
    }
    id_ = 0;
}

bool WatchSubscription::isActive() const
{
    const auto registry = registry_.lock();
    return registry && registry->contains(id_);
}

void WatchSubscription::attachTo(QObject* owner) &&
{
    if (owner == nullptr) {
        cancel();
        return;
    }
    // Owned by `owner`'s child list and deleted with it.
    new WatchKeeper(owner, std::move(*this));
}
