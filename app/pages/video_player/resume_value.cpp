/*
 * Turns millisecond positions into the whole seconds to keep, cutting fractions off, and a
 * player's fractional seconds into milliseconds.
 */
#include "app/pages/video_player/resume_value.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace ResumeValue {

namespace {

int wholeSeconds(Milliseconds value)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(value).count());
}

} // namespace

int resumeSecond(Milliseconds previousPosition, Milliseconds duration)
{
    // Tested before the end case, so the subtraction below cannot go negative: an end at 90500 ms
    // gives 90 - 5 = 85.
    if (wholeSeconds(previousPosition) < 5) {
        return 1;
    }
    if (previousPosition == duration) {
        return wholeSeconds(previousPosition) - 5;
    }
    return wholeSeconds(previousPosition);
}

std::optional<int> filmSecond(Milliseconds position, Milliseconds duration)
{
    if (position.count() == 0) {
        return std::nullopt;
    }
    if (duration < Milliseconds(5)) {
        return 1;
    }
    if (position == duration) {
        // A film shorter than 5 s still resumes at a position, never before its start.
        return std::max(1, wholeSeconds(position) - 5);
    }
    return wholeSeconds(position);
}

Milliseconds fromSeconds(double seconds)
{
    // NaN and infinity must not reach the cast, whose result would be undefined. A finite 2.5
    // gives 2500 ms.
    if (!std::isfinite(seconds) || seconds <= 0) {
        return Milliseconds(0);
    }
    return Milliseconds(static_cast<qint64>(std::floor(seconds * 1000.0)));
}

} // namespace ResumeValue
