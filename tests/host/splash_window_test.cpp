#include "host/splash_window.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

TEST(SplashWindow, DrawsItsPictureOverTheWholeWindow)
{
    SplashWindow splash;
    ASSERT_FALSE(splash.image().isNull());
    bool painted = false;
    QObject::connect(&splash, &SplashWindow::firstPainted, [&] { painted = true; });

    const QImage frame = splash.grab().toImage();
    EXPECT_TRUE(painted);
    ASSERT_FALSE(frame.isNull());
    const qreal density = frame.devicePixelRatio();
    const auto at = [&](int x, int y) { return frame.pixelColor(QPoint(qRound(x * density), qRound(y * density))); };
    // A corner shows the picture's light sky, opaque; the middle its blue box.
    const QColor corner = at(4, 4);
    EXPECT_EQ(corner.alpha(), 255);
    EXPECT_GT(corner.red(), 200);
    const QColor box = at(540, 320);
    EXPECT_EQ(box.alpha(), 255);
    EXPECT_GT(box.blue(), box.red() + 60);
}

} // namespace
