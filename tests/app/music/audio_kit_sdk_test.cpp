// The voice-message player: its elapsed seconds, the current row, the volume at each start and
// the end step, which belongs to the player and goes with it.
#include "tests/app/music/music_test_support.h"

#include "app/pages/music/audio_kit_sdk.h"

#include "nas_video_player/mpv/mpv_player.h"

#include <QSignalSpy>

namespace {

using namespace music_test;

// Checks the voice player from its pure seconds formula up to real playback of a message. The
// fixture builds each player with silent output and the test's own clock, so playback runs in real
// time while the end step waits until the test advances that clock. This split lets a test look at
// the state between the end of the sound and the reset.
TEST(AudioKitSdk, PlaySecondsAreTheWholeSecondsPlusOne)
{
    // 7.9 is cut to 7 and becomes 8, while -3.0 gives 1 like 0.0 does, so a negative position
    // counts as zero.
    const std::vector<std::pair<double, int>> cases {{7.9, 8}, {0.0, 1}, {1.0, 2}, {-3.0, 1}};
    for (const auto& [position, seconds] : cases) {
        EXPECT_EQ(AudioKitSdk::playSecondsOf(position), seconds) << position;
    }
}

class AudioKitTest : public MusicTest {
protected:
    std::unique_ptr<AudioKitSdk> makeVoice()
    {
        AudioKitSdk::Services services;
        services.session = [this] { return session(); };
        services.playerOptions = silentOptions();
        services.clock = &clock;
        return std::make_unique<AudioKitSdk>(services);
    }
};

TEST_F(AudioKitTest, TheSameRowChangesNothing)
{
    std::unique_ptr<AudioKitSdk> voice = makeVoice();
    QSignalSpy told(&voice->currentIndex, &Observable::changed);
    voice->changeIndex(3);
    voice->changeIndex(3);
    // The first call moves the row to 3 and signals; the second writes the same value and must
    // stay silent.
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(voice->currentIndex.value(), 3);
}

TEST_F(AudioKitTest, AMessagePlaysAtHalfVolumeAndEndsWithTheStep)
{
    std::unique_ptr<AudioKitSdk> voice = makeVoice();
    auto tapping = voice->tap(2, QStringLiteral("/voice/voice_8s.mp3"));
    Q_UNUSED(tapping)
    EXPECT_EQ(voice->currentIndex.value(), 2);
    ASSERT_TRUE(waitUntil([&voice] { return voice->isPlaying.value(); }));
    EXPECT_TRUE(waitUntil([&voice] { return voice->player().volume() == 50.0; }));
    EXPECT_TRUE(waitUntil([&voice] { return voice->playSeconds.value() >= 1; }));
    // The jump towards the end lets the message finish by itself without playing through.
    voice->seek(7.5);
    ASSERT_TRUE(waitUntil([&voice] { return !voice->isPlaying.value(); })) << "the message ends";
    // The clock has not moved yet, so the row must still be 2; advancing by the end step then
    // clears both the seconds and the row.
    EXPECT_EQ(voice->currentIndex.value(), 2) << "nothing before 300 ms";
    clock.advance(AudioKitSdk::endStep);
    EXPECT_EQ(voice->playSeconds.value(), 0);
    EXPECT_EQ(voice->currentIndex.value(), 0);
}

TEST_F(AudioKitTest, TheEndStepAfterTheRemovalDoesNothing)
{
    std::unique_ptr<AudioKitSdk> voice = makeVoice();
    auto tapping = voice->tap(1, QStringLiteral("/voice/voice_8s.mp3"));
    Q_UNUSED(tapping)
    ASSERT_TRUE(waitUntil([&voice] { return voice->isPlaying.value(); }));
    voice->seek(7.5);
    ASSERT_TRUE(waitUntil([&voice] { return !voice->isPlaying.value(); })) << "the message ends";
    // Counted after the message ended, so the number includes the pending end step; exactly one
    // timer fewer after the reset shows that the player cancelled it.
    const std::size_t before = clock.activeTimerCount();
    voice.reset();
    EXPECT_EQ(clock.activeTimerCount(), before - 1) << "the end step went with the player";
    clock.advance(std::chrono::seconds(1)); // the step is gone with its player: nothing runs
}

} // namespace
