#pragma once

#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/event_bus/nas_event_subscription.h"

#include <QObject>

#include <vector>

// The event subscriptions of one page, owned by the page: a child QObject of the page's widget,
// created on the page's worker. From its construction until the page is destroyed (or cancel()
// is called) every AppLocaleChangeEvent of the worker's bus reaches the page as a
// QEvent::LanguageChange (a widget retranslates in changeEvent(); QWidget passes the event on
// to its children), and every NetworkChangeEvent is emitted as networkChanged(). Other
// subscriptions of the page can be handed to it and end with the rest.
class NotificationState final : public QObject {
    Q_OBJECT

public:
    explicit NotificationState(QObject& page);
    ~NotificationState() override;

    // Ends every subscription now, for a page that stays but is no longer shown.
    void cancel();
    bool isActive() const { return !subscriptions_.empty(); }

    void addSubscription(NasEventSubscription subscription);

signals:
    void networkChanged(NetworkConnectivity connectivity);

private:
    QObject& page_;
    std::vector<NasEventSubscription> subscriptions_;
};
