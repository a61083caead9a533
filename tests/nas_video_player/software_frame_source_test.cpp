// The software frame source offscreen: frames of the served video that are not black, loads
// held back until a picture output has its render context, and render contexts freed before
// the handle.
#include "tests/support/player_test_support.h"

#include "nas_video_player/mpv/mpv_player.h"
#include "nas_video_player/mpv/mpv_render_target.h"
#include "nas_video_player/mpv/mpv_software_frame_source.h"

#include <QSignalSpy>

namespace {

using namespace player_test;

// The brightest channel of the frame's pixels (sampled on a grid).
int brightest(const QImage& frame)
{
    int best = 0;
    for (int y = 0; y < frame.height(); y += 8) {
        for (int x = 0; x < frame.width(); x += 8) {
            const QColor pixel = frame.pixelColor(x, y);
            best = std::max({best, pixel.red(), pixel.green(), pixel.blue()});
        }
    }
    return best;
}

// A picture output that never gets its render context.
class NeverReady final : public MpvRenderTarget {
public:
    void releaseRenderContext() override { ++releases; }
    int releases = 0;
};

class SoftwareFrameSourceTest : public PlayerTest {};

TEST_F(SoftwareFrameSourceTest, FramesOfTheServedVideoAreNotBlack)
{
    MpvOptions options = headless();
    options.set(QStringLiteral("vo"), QStringLiteral("null"));
    MpvPlayer player(options);
    MpvSoftwareFrameSource frames(player);
    ASSERT_TRUE(frames.isReady());
    QSignalSpy rendered(&frames, &MpvSoftwareFrameSource::frameRendered);
    ASSERT_TRUE(player.open(streamUrl(QStringLiteral("/sample.mp4")), {2.0, false}).has_value());
    ASSERT_TRUE(waitUntil([&] { return rendered.size() >= 3; }));
    const QImage frame = frames.lastFrame();
    EXPECT_EQ(frame.size(), QSize(320, 240));
    EXPECT_GT(brightest(frame), 64) << "the test picture's colour bars";
}

TEST_F(SoftwareFrameSourceTest, ALoadWaitsForEveryOutputsRenderContext)
{
    MpvPlayer player(headless());
    NeverReady waiting;
    player.attachRenderTarget(&waiting);
    QSignalSpy started(&player, &MpvPlayer::fileStarted);
    ASSERT_TRUE(player.open(streamUrl(QStringLiteral("/sample.mp4"))).has_value());
    EXPECT_TRUE(player.isHoldingLoad());
    EXPECT_TRUE(requestsFor("/orvanas/media/play/U1000/sample.mp4").empty());

    // Once the output goes, the load goes out.
    player.detachRenderTarget(&waiting);
    EXPECT_FALSE(player.isHoldingLoad());
    EXPECT_TRUE(waitUntil([&] { return !started.isEmpty(); }));
}

TEST_F(SoftwareFrameSourceTest, RenderContextsGoBeforeTheHandle)
{
    auto player = std::make_unique<MpvPlayer>(headless());
    MpvSoftwareFrameSource frames(*player);
    NeverReady other;
    player->attachRenderTarget(&other);
    ASSERT_TRUE(frames.isReady());
    player.reset();
    EXPECT_FALSE(frames.isReady()) << "the player freed the frame source's context first";
    EXPECT_EQ(other.releases, 1);
}

} // namespace
