/*
 * Turns pointer entries into a delayed one-based number, using one timer handle that a new entry
 * or a reset replaces.
 */
#include "app/pages/poster/all/tile_hover_counter.h"

#include "nas_sdk/util/clock.h"

TileHoverCounter::TileHoverCounter(Clock& clock)
    : clock_(clock)
{
}

TileHoverCounter::~TileHoverCounter() = default;

void TileHoverCounter::entered(int position)
{
    waiting_ = clock_.singleShot(rest, [this, position] { counter = position + 1; });
}

void TileHoverCounter::reset()
{
    waiting_.reset();
    counter = 0;
}
