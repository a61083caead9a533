#pragma once

#include "nas_sdk/event_bus/nas_event.h"

// The events the players send to other screens. The recent-files page and the media library
// subscribe to these classes; they are not to be declared again elsewhere.

// On NasEventBus, each time a video has been opened: the music player pauses.
class StopMusicPlayEvent final : public NasEvent {};

// On the kit's asynchronous bus (KitEventBus), after a played file was written to the device's
// history: the recent-files page reloads.
class LatePageRefreshEvent final : public NasEvent {};

// On the kit's asynchronous bus, after a media-library film's position was saved on the
// device: the library reloads its watching records, an open detail page takes the position.
class EventPosterWallRefresh final : public NasEvent {
public:
    explicit EventPosterWallRefresh(int position) : playPos(position) {}
    int playPos; // whole seconds
};
