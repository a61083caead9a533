#pragma once

#include <chrono>
#include <optional>

// The positions the players keep: whole seconds from the start, the player's position cut down.
namespace ResumeValue {

using Milliseconds = std::chrono::milliseconds;

// The value stored under a video's key for the position reached before the latest one: 1 below
// 5 s (the start), the position minus 5 s at the very end (a position equal to the duration in
// whole milliseconds), else the position.
int resumeSecond(Milliseconds previousPosition, Milliseconds duration);

// The value a film save uploads: none at position 0 (nothing is sent); 1 while no duration is
// known (below 5 ms); the position minus 5 s at the very end; else the position.
std::optional<int> filmSecond(Milliseconds position, Milliseconds duration);

// Milliseconds of a position in seconds as libmpv reports it.
Milliseconds fromSeconds(double seconds);

} // namespace ResumeValue
