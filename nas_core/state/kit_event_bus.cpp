/*
 * Hands each event to subscribers through the event loop; the queued lambda keeps it alive until
 * then.
 */
#include "nas_core/state/kit_event_bus.h"

KitEventBus& KitEventBus::instance()
{
    static KitEventBus bus;
    return bus;
}

void KitEventBus::post(std::shared_ptr<const NasEvent> event)
{
    QMetaObject::invokeMethod(
        this, [this, event = std::move(event)] { Q_EMIT delivered(event); }, Qt::QueuedConnection);
}
