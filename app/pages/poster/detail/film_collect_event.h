#pragma once

#include "nas_sdk/event_bus/nas_event.h"

#include <QtGlobal>

// On NasEventBus, when a film is no longer a favourite: a favourites list drops it.
class FilmCollectEvent final : public NasEvent {
public:
    explicit FilmCollectEvent(qint64 id) : fileId(id) {}
    qint64 fileId;
};
