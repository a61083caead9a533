#include "host/window_compositing.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// Run under a bare Xvfb (see tests/CMakeLists.txt): no compositing manager owns the screen, so a
// window at opacity 0 would show fully and the hand-over must not rely on it.
TEST(WindowCompositingXvfb, AnX11DisplayWithoutACompositingManagerDoesNotHonourOpacity)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs an X11 display";
    }
    EXPECT_FALSE(WindowCompositing::opacityHonoured());
}

TEST(WindowCompositing, TheOffscreenPlatformTakesOpacityAsHonoured)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        GTEST_SKIP() << "checks the offscreen platform";
    }
    EXPECT_TRUE(WindowCompositing::opacityHonoured());
}

} // namespace
