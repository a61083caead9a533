// The video widget on a real display. ctest runs it under Xvfb (MpvVideoWidgetXvfb.*, through
// xvfb-run); by hand:
//   Xvfb :99 -screen 0 1024x768x24 &
//   DISPLAY=:99 QT_QPA_PLATFORM=xcb build/sanitize/tests/nas_video_player_tests --gtest_filter='MpvVideoWidgetXvfb.*'
#include "tests/support/player_test_support.h"

#include "nas_video_player/mpv/mpv_player.h"
#include "nas_video_player/mpv/mpv_video_widget.h"

#include <QGuiApplication>
#include <QSignalSpy>

namespace {

using namespace player_test;

class MpvVideoWidgetXvfb : public PlayerTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs an X display (ctest runs it under xvfb-run)";
        }
        PlayerTest::SetUp();
    }
};

TEST_F(MpvVideoWidgetXvfb, DrawsTheServedVideo)
{
    MpvOptions options = MpvOptions::videoPlayer();
    options.set(QStringLiteral("ao"), QStringLiteral("null"));
    MpvPlayer player(options);
    MpvVideoWidget widget(player, QStringLiteral("no"));
    QSignalSpy drawn(&widget, &MpvVideoWidget::frameDrawn);

    // Opened before the widget has its GL context: the load waits for it.
    ASSERT_TRUE(player.open(streamUrl(QStringLiteral("/sample.mp4")), {2.0, false}).has_value());
    EXPECT_TRUE(player.isHoldingLoad());
    widget.resize(320, 240);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    ASSERT_TRUE(waitUntil([&] { return widget.hasRenderContext() && !player.isHoldingLoad(); }));
    ASSERT_TRUE(waitUntil([&] { return drawn.size() >= 5 && player.position() > 2.0; }));

    const QImage frame = widget.grabFramebuffer();
    int brightest = 0;
    for (int y = 0; y < frame.height(); y += 8) {
        for (int x = 0; x < frame.width(); x += 8) {
            const QColor pixel = frame.pixelColor(x, y);
            brightest = std::max({brightest, pixel.red(), pixel.green(), pixel.blue()});
        }
    }
    EXPECT_GT(brightest, 64);
}

} // namespace
