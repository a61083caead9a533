#pragma once

#include "nas_sdk/notification/nas_event_subscription.h"

#include <functional>
#include <vector>

// A mixin for the state objects of screens: between initState() and deactivate() it rebuilds the
// screen (calls `rebuild`) on every AppLocaleChangeEvent of the worker's bus. It also keeps the
// screen's other event subscriptions, which deactivate() ends with the rest.
class NotificationState {
public:
    explicit NotificationState(std::function<void()> rebuild);
    NotificationState(const NotificationState&) = delete;
    NotificationState& operator=(const NotificationState&) = delete;
    ~NotificationState();

    void initState();
    void deactivate();

    void addSubscription(NasEventSubscription subscription);

private:
    std::function<void()> rebuild_;
    std::vector<NasEventSubscription> subscriptions_;
};
