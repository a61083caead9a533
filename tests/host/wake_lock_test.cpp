/*
 * Checks that the wake lock counts its holders: the inhibitor is called when the first one comes
 * and when the last one goes, not in between.
 */
#include "host/platform/wake_lock.h"

#include <gtest/gtest.h>

namespace {

struct Counts {
    int inhibits = 0;
    int releases = 0;
};

// The lock takes ownership of this object, so the counts live outside it, where the test can still
// read them.
class RecordingInhibitor final : public ScreenSaverInhibitor {
public:
    explicit RecordingInhibitor(Counts& counts) : counts_(counts) {}
    void inhibit() override { ++counts_.inhibits; }
    void release() override { ++counts_.releases; }

private:
    Counts& counts_;
};

TEST(WakeLockTest, AVideoClosingNeverEndsTheStartUpsLock)
{
    Counts counts;
    WakeLock lock(std::make_unique<RecordingInhibitor>(counts));
    lock.enable();  // start-up
    lock.enable();  // a video opens
    lock.disable(); // the video closes
    EXPECT_TRUE(lock.isEnabled());
    EXPECT_EQ(counts.inhibits, 1);
    EXPECT_EQ(counts.releases, 0);
    lock.disable();
    EXPECT_FALSE(lock.isEnabled());
    EXPECT_EQ(counts.releases, 1);
}

TEST(WakeLockTest, ADisableWithoutHolderChangesNothing)
{
    Counts counts;
    WakeLock lock(std::make_unique<RecordingInhibitor>(counts));
    lock.disable();
    // The count stays at 0 and not -1, so the next enable is again a first one and inhibits.
    EXPECT_EQ(lock.holders(), 0);
    lock.enable();
    EXPECT_EQ(counts.inhibits, 1);
    EXPECT_EQ(counts.releases, 0);
}

} // namespace
