// The live photos' controller: its clip address, and the clip played muted by the libmpv clip
// player, whose playing and buffering it follows.
#include "tests/app/video_player/video_player_test_support.h"

#include "app/pages/preview/livp_sdk.h"

#include "nas_video_player/clip/mpv_clip_player.h"

namespace {

using namespace video_player_test;

class LivpSdkTest : public VideoPlayerTest {};

TEST_F(LivpSdkTest, TheClipAddressOfALivePhoto)
{
    const std::optional<QUrl> clip = LivpSdk::clipAddress(session(), QStringLiteral("/live.jpg"));
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->path(), QStringLiteral("/orvanas/media/play/U1000/live.jpg.livp.mov"));
    EXPECT_EQ(QUrlQuery(*clip).queryItemValue(QStringLiteral("nas")), media->options().serial);
}

TEST_F(LivpSdkTest, PlaysAClipMuted)
{
    MpvOptions options;
    options.set(QStringLiteral("ao"), QStringLiteral("null"));
    LivpSdk livp([options] { return std::make_unique<MpvClipPlayer>(options); });
    livp.onInit();
    ASSERT_NE(livp.player(), nullptr);
    EXPECT_TRUE(livp.isBuffering.value());
    EXPECT_FALSE(livp.isPlaying.value());

    livp.play(LivpSdk::clipAddress(session(), QStringLiteral("/live.jpg")));
    ASSERT_TRUE(waitUntil([&] { return livp.isPlaying.value() && !livp.isBuffering.value(); }));
    EXPECT_EQ(livp.player()->volume(), 0.0) << "a live clip plays muted";
    EXPECT_FALSE(requestsFor("/orvanas/media/play/U1000/live.jpg.livp.mov").empty());

    // A clip of 2 s ends by itself; the still picture comes back.
    ASSERT_TRUE(waitUntil([&] { return !livp.isPlaying.value(); }));

    livp.play(std::nullopt); // no clip address: only a log line
    livp.stop();
}

} // namespace
