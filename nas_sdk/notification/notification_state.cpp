#include "nas_sdk/notification/notification_state.h"

#include "nas_sdk/notification/app_locale_change_event.h"
#include "nas_sdk/notification/nas_event_bus.h"

NotificationState::NotificationState(std::function<void()> rebuild, NetworkChangeHandler onNetworkChange)
    : rebuild_(std::move(rebuild))
    , onNetworkChange_(std::move(onNetworkChange))
{
}

NotificationState::~NotificationState()
{
    deactivate();
}

void NotificationState::initState()
{
    addSubscription(NasEventBus::on<AppLocaleChangeEvent>([this](const AppLocaleChangeEvent&) {
        if (rebuild_) {
            rebuild_();
        }
    }));
    addSubscription(NasEventBus::on<NetworkChangeEvent>([this](const NetworkChangeEvent& change) {
        if (onNetworkChange_) {
            onNetworkChange_(change);
        } else if (rebuild_) {
            rebuild_();
        }
    }));
}

void NotificationState::deactivate()
{
    subscriptions_.clear();
}

void NotificationState::addSubscription(NasEventSubscription subscription)
{
    subscriptions_.push_back(std::move(subscription));
}
