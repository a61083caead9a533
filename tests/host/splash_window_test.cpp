/*
 * Renders the splash into an image without showing it and checks it in two ways: a few pixels at
 * known places, then the whole frame against the same SVG drawn separately. Both frames are in
 * device pixels, so positions and sizes have to take the screen's density into account.
 */
#include "host/splash_window.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

TEST(SplashWindow, DrawsItsPictureOverTheWholeWindow)
{
    SplashWindow splash;
    ASSERT_FALSE(splash.image().isNull());
    bool painted = false;
    // Connected before the grab, because grabbing is what makes the window paint for the first
    // time.
    QObject::connect(&splash, &SplashWindow::firstPainted, [&] { painted = true; });

    const QImage frame = splash.grab().toImage();
    EXPECT_TRUE(painted);
    ASSERT_FALSE(frame.isNull());
    const qreal density = frame.devicePixelRatio();
    // Takes logical positions: at density 2, at(540, 320) reads pixel (1080, 640).
    const auto at = [&](int x, int y) { return frame.pixelColor(QPoint(qRound(x * density), qRound(y * density))); };
    // A corner shows the picture's light sky, opaque; the middle its blue box.
    const QColor corner = at(4, 4);
    EXPECT_EQ(corner.alpha(), 255);
    EXPECT_GT(corner.red(), 200);
    const QColor box = at(540, 320);
    EXPECT_EQ(box.alpha(), 255);
    EXPECT_GT(box.blue(), box.red() + 60);
}

TEST(SplashWindow, ItsFrameIsThePictureDrawnStraightOnAClearBackground)
{
    SplashWindow splash;
    const QImage frame = splash.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(frame.isNull());

    // The same picture drawn directly, fitted and centred in the window, at the frame's density.
    QSvgRenderer picture(QStringLiteral(":/host/splash.svg"));
    ASSERT_TRUE(picture.isValid());
    QImage expected(frame.size(), QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(frame.devicePixelRatio());
    // A new QImage holds undefined pixels, so it has to be cleared before the picture is drawn
    // with its transparent parts.
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        const QRect area(QPoint(0, 0), SplashWindow::contentSize);
        QSize fitted = picture.defaultSize();
        // Keeps the proportions, so a picture of another shape leaves clear margins.
        fitted.scale(area.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), fitted);
        target.moveCenter(area.center());
        picture.render(&painter, QRectF(target));
    }
    EXPECT_EQ(frame, expected);
    // Painted again (uncovered), it shows the same.
    EXPECT_EQ(splash.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
}

} // namespace
