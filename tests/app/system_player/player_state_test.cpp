// The system player's controller: the real Qt Multimedia player on the media device's MOV, and
// a scripted player for the tables: the end handled once, zero durations, the stream check's
// statuses, the start second, the volume steps and the hand-over of other videos.
#include "tests/app/system_player/system_player_test_support.h"

#include "app/pages/video_player/player_events.h"
#include "app/pages/video_player/stream_check.h"

#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

#include <QSignalSpy>

namespace {

using namespace system_player_test;

// Plays lists of files through PlayerState and checks what it shows, which players it makes and
// which requests it sends. The first two tests use the real player and wait for its progress; the
// others use a scripted player, whose reports stand for playback events and whose recorded calls
// show what the controller asked of it. Delays such as the move to the next video pass through
// advance(), while answers from the network are waited for. play() is not awaited: its task is
// kept in a variable while the test goes on.
TEST_F(SystemPlayerTest, AMovPlaysThroughTheSystemPlayerOnTheDevice)
{
    int musicStops = 0;
    const NasEventSubscription music = NasEventBus::on<StopMusicPlayEvent>([&musicStops](const StopMusicPlayEvent&) { ++musicStops; });
    PlayerState& player = makeState({file(QStringLiteral("/sample.mov"))}, 0, true);
    // Connected before play(), so the first frame cannot be missed.
    QSignalSpy frames(&player, &PlayerState::frameChanged);
    auto playing = player.play(list->currentItem());
    Q_UNUSED(playing)
    ASSERT_TRUE(waitUntil([&player] { return player.isInitialized.value() && player.position.value() > 300; }))
        << player.isErrorCodeText.value().toStdString();
    EXPECT_TRUE(player.hasController);
    EXPECT_FALSE(player.showErrorView);
    EXPECT_EQ(player.totalTimeDuration.value(), QStringLiteral("00:04"));
    EXPECT_EQ(player.currentMediaUrl().path(), QStringLiteral("/orvanas/media/play/U1000/sample.mov"));
    EXPECT_EQ(QUrlQuery(player.currentMediaUrl()).queryItemValue(QStringLiteral("ffmode")), QStringLiteral("3"));
    // The tolerance leaves room for rounding in the ratio of 320 to 240, about 1.333.
    EXPECT_NEAR(player.aspectRatio.value(), 320.0 / 240.0, 0.01);
    // The position can move before a frame has been delivered, so this is waited for separately.
    EXPECT_TRUE(waitUntil([&frames] { return !frames.isEmpty(); })) << "frames reach the window";
    EXPECT_EQ(musicStops, 1);
    // The history request is sent apart from the playback, so it may not have arrived yet when the
    // position passes 300.
    EXPECT_TRUE(waitUntil([this] { return !requestsFor("/orvanas/misc/addToHistory").empty(); })) << "every start writes history";
}

TEST_F(SystemPlayerTest, AMissingMovShowsTheErrorViewAfterItsCheck)
{
    PlayerState& player = makeState({file(QStringLiteral("/missing.mov"))}, 0, true);
    auto playing = player.play(list->currentItem());
    Q_UNUSED(playing)
    ASSERT_TRUE(waitUntil([&player] { return player.showErrorView.value(); }));
    // The text is that of status 404 for the system player, so the error view shows the result of
    // the stream check and not the player's own error.
    EXPECT_EQ(player.isErrorCodeText.value(), *StreamCheck::textOf(404, StreamCheck::Player::system));
}

TEST_F(SystemPlayerTest, TheEndMovesOnOnceAfterTwoSecondsAndPausesAtTheLast)
{
    PlayerState& player = makeState({file(QStringLiteral("/a.mov")), file(QStringLiteral("/b.mov"))});
    auto playing = player.play(list->currentItem());
    Q_UNUSED(playing)
    ASSERT_EQ(players.size(), 1u);
    // A player can report its end more than once. All three reports are counted, but one toast and
    // one switch follow.
    for (int again = 0; again < 3; ++again) {
        lastPlayer().report([](SystemVideoValue& value) { value.position = value.duration; });
    }
    EXPECT_EQ(toasts, QStringList {nas_file_manager::t().common().switchingToNext()});
    EXPECT_EQ(player.completionCount(), 3);
    advance(std::chrono::milliseconds(1900));
    EXPECT_EQ(players.size(), 1u) << "nothing before 2 s";
    // 1900 + 200 ms passes the 2 s mark, and the second player appears only now.
    advance(std::chrono::milliseconds(200));
    ASSERT_EQ(players.size(), 2u);
    EXPECT_TRUE(lastPlayer().address().path().endsWith(QLatin1String("/b.mov")));
    // The count starts again for each video; otherwise the end of the second one would be taken
    // for a repeat.
    EXPECT_EQ(player.completionCount(), 0);
    // With no entry left, the end pauses the player, and even 3 s later no further player is made.
    lastPlayer().report([](SystemVideoValue& value) { value.position = value.duration; });
    EXPECT_EQ(lastPlayer().calls.last(), QStringLiteral("pause")) << "the last entry pauses";
    advance(std::chrono::milliseconds(3000));
    EXPECT_EQ(players.size(), 2u);
}

TEST_F(SystemPlayerTest, ZeroDurationIsALoadingFailure)
{
    PlayerState& player = makeState({file(QStringLiteral("/a.mov"))});
    auto playing = player.play(list->currentItem());
    Q_UNUSED(playing)
    lastPlayer().report([](SystemVideoValue& value) { value.duration = 0; });
    EXPECT_TRUE(player.showErrorView);
    EXPECT_EQ(player.isErrorCodeText.value(), nas_file_manager::t().common().videoLoadingFailed());
}

struct CheckCase {
    const char* name;
    int status;
    // True where the status has a text of its own, which then appears both in the error view and
    // as a toast.
    bool toast;
};

class SystemPlayerCheckTest : public SystemPlayerTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SystemPlayerCheckTest, AFailedStartChecksTheStreamAndShowsTheErrorView)
{
    const CheckCase check = GetParam();
    // Makes the scripted player fail to start, which is what sets off the stream check. It must be
    // set before play() creates the player.
    readyPlayers = false;
    mediaRoutes->setCheckStatus("a.mov", check.status);
    PlayerState& player = makeState({file(QStringLiteral("/a.mov"))});
    auto playing = player.play(list->currentItem());
    Q_UNUSED(playing)
    ASSERT_TRUE(waitUntil([&player] { return player.showErrorView.value(); }));
    // Read through the optional only in the toast branch.
    const std::optional<QString> text = StreamCheck::textOf(check.status, StreamCheck::Player::system);
    if (check.toast) {
        EXPECT_EQ(player.isErrorCodeText.value(), *text);
        EXPECT_EQ(toasts, QStringList {*text});
    } else {
        // A status of 200 says the stream is there, so the check has nothing to add and the
        // player's own error stays, without a toast.
        EXPECT_EQ(player.isErrorCodeText.value(), nas_file_manager::t().mine().mediaResourceNotFound())
            << "a 200 keeps the player's own error: a resource error";
        EXPECT_TRUE(toasts.isEmpty());
    }
    // A player that failed to start must not be told to play once the check is through.
    EXPECT_FALSE(lastPlayer().calls.contains(QStringLiteral("play")));
}

// The last argument names each case by its text, which googletest accepts only without spaces or
// punctuation and without duplicates.
INSTANTIATE_TEST_SUITE_P(Statuses, SystemPlayerCheckTest,
    ::testing::Values(CheckCase {"TooMany429", 429, true}, CheckCase {"NotFound404", 404, true},
        CheckCase {"Gone410", 410, true}, CheckCase {"Fine200", 200, false}),
    [](const ::testing::TestParamInfo<CheckCase>& param) { return std::string(param.param.name); });

TEST_F(SystemPlayerTest, ASecondFailureDuringACheckIsIgnored)
{
    readyPlayers = false;
    // The check gets no answer, so the first failure is still being looked into when the second
    // one happens.
    mediaRoutes->silenceCheck("a.mov");
    PlayerState& player = makeState({file(QStringLiteral("/a.mov"))});
    auto first = player.play(list->currentItem());
    Q_UNUSED(first)
    ASSERT_TRUE(waitUntil([this] { return requestsFor("/orvanas/media/play/U1000//a.mov").size() == 1; }));
    auto second = player.play(list->currentItem());
    Q_UNUSED(second)
    QTest::qWait(200);
    // The 200 ms before this give a second check time to reach the device, so the count of one is
    // not just an early look.
    EXPECT_EQ(requestsFor("/orvanas/media/play/U1000//a.mov").size(), 1u);
    mediaRoutes->release();
}

TEST_F(SystemPlayerTest, TheStartSecondIsTheOneGiven)
{
    PlayerState& player = makeState({file(QStringLiteral("/a.mov"))});
    // The start is given in seconds and the player seeks in milliseconds, 90 * 1000 = 90000. The
    // seek comes before the play, so the video does not begin at its start first.
    auto from90 = player.play(list->currentItem(), 90);
    Q_UNUSED(from90)
    EXPECT_EQ(lastPlayer().calls, (QStringList {QStringLiteral("seek 90000"), QStringLiteral("play")}));
    // Without a start second there is no seek, and the 90 of the call before is not carried over.
    auto fromStart = player.play(list->currentItem());
    Q_UNUSED(fromStart)
    EXPECT_EQ(lastPlayer().calls, QStringList {QStringLiteral("play")});
}

TEST_F(SystemPlayerTest, TheVolumeStepsOnTheHundredScale)
{
    PlayerState& player = makeState({file(QStringLiteral("/a.mov"))});
    auto playing = player.play(list->currentItem());
    Q_UNUSED(playing)
    lastPlayer().state.volume = 0.97;
    // The player's volume runs from 0 to 1 and the controller's from 0 to 100, in steps of 5. 97 +
    // 5 would be 102 and is held at 100, so the step down afterwards gives 95.
    player.increaseVolume();
    EXPECT_DOUBLE_EQ(player.volume.value(), 100.0);
    EXPECT_DOUBLE_EQ(lastPlayer().state.volume, 1.0);
    player.decreaseVolume();
    EXPECT_DOUBLE_EQ(player.volume.value(), 95.0);
}

TEST_F(SystemPlayerTest, AnMp4ReachedByNextGoesToTheLibmpvWindow)
{
    // The suffix is compared without regard to case, so the first file stays with this player, and
    // the .mp4 behind it does not.
    PlayerState& player = makeState({file(QStringLiteral("/a.MOV")), file(QStringLiteral("/b.mp4"))});
    QSignalSpy handed(&player, &PlayerState::handOverRequested);
    auto playing = player.play(list->currentItem());
    Q_UNUSED(playing)
    ASSERT_EQ(players.size(), 1u) << "upper-case MOV plays here";
    lastPlayer().report([](SystemVideoValue& value) { value.position = value.duration; });
    advance(std::chrono::milliseconds(2100));
    // The end of the first file leads to one hand-over request, and no second player is made here
    // for the .mp4.
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(players.size(), 1u);
}

TEST_F(SystemPlayerTest, TheControlsHideAfterElevenIdleSeconds)
{
    PlayerState& player = makeState({file(QStringLiteral("/a.mov"))});
    player.setShowControlBar(true);
    // The bar hides after 11 s: it is still there at 10 s and gone at 12 s.
    advance(std::chrono::seconds(10));
    EXPECT_TRUE(player.showControlBar);
    advance(std::chrono::seconds(2));
    EXPECT_FALSE(player.showControlBar);
}

TEST_F(SystemPlayerTest, UsingAnOpenMenuStartsTheIdleTimeAgainAndKeepsTheMenu)
{
    PlayerState& player = makeState({file(QStringLiteral("/a.mov"))});
    player.setShowControlBar(true);
    player.openMenu = PlayerState::volumeMenu;
    advance(std::chrono::seconds(10));
    // Restarts the idle time at 10 s. Without it the bar would hide at 11 s and the check at 15 s
    // would fail.
    player.noteActivity(); // a click in the volume pop-up
    advance(std::chrono::seconds(5));
    EXPECT_TRUE(player.showControlBar);
    EXPECT_EQ(player.openMenu.value(), PlayerState::volumeMenu);
    // 5 + 7 = 12 s since the click, past the 11 s limit.
    advance(std::chrono::seconds(7));
    EXPECT_FALSE(player.showControlBar) << "11 s without use";
    // Hiding the bar also closes the menu that was open on it.
    EXPECT_TRUE(player.openMenu.value().isEmpty());
}

} // namespace
