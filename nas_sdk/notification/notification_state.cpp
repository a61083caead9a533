/*
 * Relays language and connectivity events from the worker's bus to one page, for as long as the
 * subscription handles are held in its list; emptying the list ends them all.
 */
#include "nas_sdk/notification/notification_state.h"

#include "nas_sdk/event_bus/app_locale_change_event.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/notification/network_change_event.h"

#include <QCoreApplication>
#include <QEvent>

NotificationState::NotificationState(QObject& page)
    : QObject(&page)
    , page_(page)
{
    addSubscription(NasEventBus::on<AppLocaleChangeEvent>([this](const AppLocaleChangeEvent&) {
        // sendEvent() delivers before it returns, so the event can live on the stack; postEvent()
        // would need one on the heap.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&page_, &change);
    }));
    addSubscription(NasEventBus::on<NetworkChangeEvent>([this](const NetworkChangeEvent& change) {
        emit networkChanged(change.connectivity);
    }));
}

NotificationState::~NotificationState()
{
    cancel();
}

void NotificationState::cancel()
{
    subscriptions_.clear();
}

// A subscription added after cancel() is kept as usual and makes isActive() true again.
void NotificationState::addSubscription(NasEventSubscription subscription)
{
    subscriptions_.push_back(std::move(subscription));
}
