#include "nas_sdk/util/clock.h"

#include <gtest/gtest.h>

namespace {

// The real clock's milliseconds are those of its local date and time, read between two
// readings of it.
TEST(SystemClockTest, MillisecondsAreThoseOfItsDateAndTime)
{
    const Clock& clock = Clock::system();
    for (int reading = 0; reading < 3; ++reading) {
        const qint64 before = clock.now().toMSecsSinceEpoch();
        const qint64 ms = clock.nowMs();
        const qint64 after = clock.now().toMSecsSinceEpoch();
        EXPECT_LE(before, ms);
        EXPECT_LE(ms, after);
    }
}

} // namespace
