#pragma once

#include "nas_core/state/observable_value.h"

#include <chrono>
#include <memory>

class Clock;
class ClockTimer;

// The number before the slash of a film list's header: one more than the position of the tile
// the pointer came to rest on, 500 ms after it entered (whether or not it is still there); 0
// before any. A newer entry replaces one still waiting.
class TileHoverCounter {
public:
    static constexpr std::chrono::milliseconds rest {500};

    explicit TileHoverCounter(Clock& clock);
    ~TileHoverCounter();
    TileHoverCounter(const TileHoverCounter&) = delete;
    TileHoverCounter& operator=(const TileHoverCounter&) = delete;

    void entered(int position);
    // Back to 0 (a new filter); a waiting entry is dropped.
    void reset();

    ObservableValue<int> counter {0};

private:
    Clock& clock_;
    std::unique_ptr<ClockTimer> waiting_;
};
