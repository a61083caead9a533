// One wake-lock hold per player: taken once, released once, whichever way the player ends.
#include "app/pages/video_player/player_wake_lock.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(PlayerWakeLockTest, HeldOnceAndReleasedOnceOnEveryWayOut)
{
    QStringList calls;
    const auto record = [&calls](const QString& method) { calls << method; };
    {
        PlayerWakeLock lock(record);
        lock.hold();
        lock.hold();
        EXPECT_TRUE(lock.isHeld());
    } // closed without a release of its own
    EXPECT_EQ(calls, (QStringList {"enable", "disable"}));

    calls.clear();
    {
        PlayerWakeLock lock(record);
        lock.hold();
        lock.release();
        lock.release();
        lock.hold(); // a player that ended does not take the lock again
        EXPECT_FALSE(lock.isHeld());
    }
    EXPECT_EQ(calls, (QStringList {"enable", "disable"}));

    calls.clear();
    {
        PlayerWakeLock lock(record);
        lock.release(); // failed before it played
    }
    EXPECT_TRUE(calls.isEmpty()) << "never held: nothing to release, other holders keep theirs";
}

} // namespace
