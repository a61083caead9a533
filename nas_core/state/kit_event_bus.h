#pragma once

#include "nas_sdk/event_bus/nas_event.h"

#include <QObject>

#include <concepts>
#include <functional>
#include <memory>
#include <utility>

// The kit's second event bus, `eventBus`: unlike NasEventBus it delivers asynchronously, after
// the poster's current task (a queued call on the UI thread). Events are kept by value until
// they are delivered. A subscription lives as long as its context object.
//
//     KitEventBus::on<LatePageRefreshEvent>(this, [this](const LatePageRefreshEvent&) { reload(); });
//     KitEventBus::fire(LatePageRefreshEvent {});
class KitEventBus final : public QObject {
    Q_OBJECT

public:
    template <class T>
        requires std::derived_from<T, NasEvent>
    static void fire(T event)
    {
        instance().post(std::make_shared<const T>(std::move(event)));
    }

    // The events of type T (subtypes included) delivered while `context` lives.
    template <class T>
        requires std::derived_from<T, NasEvent>
    static QMetaObject::Connection on(const QObject* context, std::function<void(const T&)> handler)
    {
        return connect(&instance(), &KitEventBus::delivered, context,
            [handler = std::move(handler)](const std::shared_ptr<const NasEvent>& event) {
                if (const auto* matching = dynamic_cast<const T*>(event.get())) {
                    handler(*matching);
                }
            });
    }

    static KitEventBus& instance();

Q_SIGNALS:
    void delivered(const std::shared_ptr<const NasEvent>& event);

private:
    KitEventBus() = default;
    void post(std::shared_ptr<const NasEvent> event);
};
