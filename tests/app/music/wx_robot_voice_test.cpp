// The chat assistant's voice cards over one shared voice player and the media device: play,
// pause, resume near the position, another message from its start, and the music paused.
#include "tests/app/music/music_test_support.h"

#include "app/pages/music/audio_kit_sdk.h"
#include "app/pages/music/music_mini_view.h"
#include "app/pages/wx_robot/wx_robot_audio_widget.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace {

using namespace music_test;

SdkWxMsgListItem voiceMessage(qint64 id, const char* path, qint64 duration)
{
    return SdkWxMsgListItem(SdkObject::Json {{"itemid", id}, {"msgtype", "voice"}, {"uname", "U1000"},
        {"image", {{"absolute_path", path}, {"duration", duration}}}});
}

class WxRobotVoiceTest : public MusicTest {
protected:
    void SetUp() override
    {
        MusicTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        AudioKitSdk::Services services;
        services.session = [this] { return session(); };
        services.playerOptions = silentOptions();
        services.clock = &clock;
        voice = std::make_unique<AudioKitSdk>(services);
    }

    void TearDown() override
    {
        cards.clear();
        voice.reset();
        MusicTest::TearDown();
    }

    WxRobotAudioWidget& card(qint64 id, const char* path, qint64 duration)
    {
        const int position = static_cast<int>(cards.size());
        cards.push_back(std::make_unique<WxRobotAudioWidget>(voiceMessage(id, path, duration), position, voice.get()));
        cards.back()->resize(260, 55);
        cards.back()->show();
        return *cards.back();
    }

    std::unique_ptr<AudioKitSdk> voice;
    std::vector<std::unique_ptr<WxRobotAudioWidget>> cards;
};

TEST_F(WxRobotVoiceTest, ACardShowsItsDurationAndNoProgressBeforeItPlays)
{
    EXPECT_EQ(card(1, "/voice/voice_8s.mp3", 8).findChild<QLabel*>()->text(), QStringLiteral("00:08"));
    EXPECT_EQ(card(2, "/voice/voice_8s.mp3", -5).findChild<QLabel*>()->text(), QStringLiteral("00:00"));
    EXPECT_EQ(cards.front()->progressPermille(), 0);
    EXPECT_EQ(voice->currentIndex.value(), -1);
}

TEST_F(WxRobotVoiceTest, AVoiceMessagePausesTheMusic)
{
    MusicPlayManager& music = manager();
    MusicMiniView mini(music, [] {});
    ASSERT_TRUE(music.initPlayerList(0, fileRecords({QStringLiteral("/music/long_tone.mp3")})));
    ASSERT_TRUE(waitPlaying(0));
    card(1, "/voice/voice_8s.mp3", 8).playButton()->click();
    EXPECT_EQ(voice->currentIndex.value(), 0);
    EXPECT_TRUE(waitUntil([&] { return !music.isPlaying.value(); }));
}

TEST_F(WxRobotVoiceTest, PlayPauseResumeNearThePositionThenAnotherFromItsStart)
{
    WxRobotAudioWidget& first = card(1, "/voice/voice_8s.mp3", 8);
    WxRobotAudioWidget& second = card(2, "/voice/voice_8s.mp3", 8);
    first.playButton()->click();
    EXPECT_EQ(voice->currentIndex.value(), 0);
    ASSERT_TRUE(waitUntil([&] { return voice->isPlaying.value(); }));
    ASSERT_TRUE(waitUntil([&] { return voice->playSeconds.value() >= 2; }));
    EXPECT_GT(first.progressPermille(), 0);
    EXPECT_EQ(second.progressPermille(), 0);

    first.playButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !voice->isPlaying.value(); }));
    const qint64 paused = voice->position.value();
    EXPECT_GT(paused, 1'000);
    EXPECT_GT(first.progressPermille(), 0) << "a paused message keeps its progress";

    first.playButton()->click();
    ASSERT_TRUE(waitUntil([&] { return voice->isPlaying.value(); }));
    EXPECT_GE(voice->position.value(), paused - 1'000) << "it resumes near where it paused";
    EXPECT_EQ(voice->currentIndex.value(), 0);

    // Every position reported from the tap on: the old clip's lie at or past `paused`. The null
    // audio output of the tests may race through a clip after a stall under load, so the new
    // clip's start is read from what it reports first, not from where it is later.
    std::optional<qint64> earliest;
    const QMetaObject::Connection watching = QObject::connect(&voice->position, &Observable::changed, [&] {
        earliest = std::min(earliest.value_or(voice->position.value()), voice->position.value());
    });
    second.playButton()->click();
    EXPECT_EQ(voice->currentIndex.value(), 1);
    EXPECT_EQ(first.progressPermille(), 0) << "the other card lets go of its progress";
    EXPECT_TRUE(waitUntil([&] { return earliest.has_value() && *earliest < paused - 500; }))
        << "the clicked message plays from its start";
    QObject::disconnect(watching);
}

} // namespace
