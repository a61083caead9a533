#pragma once

#include "nas_sdk/notification/network_change_event.h"

#include "nas_sdk/notification/nas_event_subscription.h"

#include <functional>
#include <vector>

// A mixin for the state objects of screens: between initState() and deactivate() it rebuilds the
// screen (calls `rebuild`) on every AppLocaleChangeEvent of the worker's bus, and hands every
// NetworkChangeEvent to `onNetworkChange` (or rebuilds the screen when none is given). It also
// keeps the screen's other event subscriptions, which deactivate() ends with the rest.
class NotificationState {
public:
    using NetworkChangeHandler = std::function<void(const NetworkChangeEvent&)>;

    explicit NotificationState(std::function<void()> rebuild, NetworkChangeHandler onNetworkChange = {});
    NotificationState(const NotificationState&) = delete;
    NotificationState& operator=(const NotificationState&) = delete;
    ~NotificationState();

    void initState();
    void deactivate();

    void addSubscription(NasEventSubscription subscription);

private:
    std::function<void()> rebuild_;
    NetworkChangeHandler onNetworkChange_;
    std::vector<NasEventSubscription> subscriptions_;
};
