// The libmpv window's controller against the media device and a real headless libmpv, time on
// the manual clock: what it plays first, the qualities, the releases, the idle and progress
// timers, the end of media, the MOV hand-over, overlapping plays and the seek clamps.
#include "tests/app/video_player/player_kit_test_support.h"

#include "app/pages/video_player/player_events.h"
#include "app/pages/video_player/player_time_text.h"
#include "app/pages/video_player/stream_check.h"

#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/network/nas_http_client.h"
#include "nas_video_player/mpv/mpv_player.h"

#include <QSignalSpy>
#include <QTest>

#include <ostream>

namespace {

using namespace player_kit_test;
using std::chrono::milliseconds;

// The flag turns true only once the release has ended, so a test can tell a pending release from a
// finished one. The coroutine keeps just the two pointers: the controller and the flag must
// outlive it.
QCoro::Task<> releaseThenMark(PlayerKitState* kit, bool* released)
{
    // A QCoro task starts running when it is called, so the release is under way from this line;
    // the await below only waits for its end.
    auto releasing = kit->hlsStop();
    co_await std::move(releasing);
    *released = true;
}

TEST(PlayerTimeText, ReadsHoursOnlyFromOneHourOn)
{
    // 3725 is 3600 + 2 * 60 + 5, hence 1:02:05: minutes and seconds are padded to two digits, the
    // hours are not. 360000 is 100 hours, so the hours are not cut to two digits either, and a
    // negative count reads as zero.
    const std::vector<std::pair<qint64, const char*>> cases {{0, "00:00"}, {65, "01:05"}, {3725, "1:02:05"},
        {36000, "10:00:00"}, {360000, "100:00:00"}, {-3, "00:00"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(PlayerTimeText::ofSeconds(seconds), QLatin1String(text)) << seconds;
    }
}

TEST_F(PlayerKitTest, AFilePlaysItsLastQualityAndMirrorsThePlayer)
{
    int musicStops = 0;
    // The subscription is kept in a local for the whole test. The counter is declared before it
    // and so is destroyed after it, which keeps the captured reference valid.
    const NasEventSubscription music = NasEventBus::on<StopMusicPlayEvent>([&musicStops](const StopMusicPlayEvent&) { ++musicStops; });
    PlayerKitState& kit = makeState({file(QStringLiteral("/sample.mp4"))});
    // The wake lock is taken when the controller is built, before anything plays.
    EXPECT_EQ(wakeCalls, QStringList {QStringLiteral("enable")});
    kit.play(list->currentItem());
    ASSERT_TRUE(waitPlaying());
    // The untranscoded stream, 0P, stands last after the transcoded sizes, and the last one is
    // what plays first.
    EXPECT_EQ(kit.videoSizes(), (QStringList {QStringLiteral("480P"), QStringLiteral("720P"), QStringLiteral("0P")}));
    EXPECT_EQ(kit.videoSize(), QStringLiteral("0P"));
    EXPECT_TRUE(kit.isSeekable);
    EXPECT_FALSE(kit.isShowErrorPlayerWidget);
    EXPECT_EQ(kit.resumeKey, QStringLiteral("/sample.mp4"));
    // The duration may reach the controller later than the first position, so it is waited for
    // instead of read once.
    EXPECT_TRUE(waitUntil([&kit] { return kit.totalTimeDuration.value() == QLatin1String("00:08"); }));
    EXPECT_EQ(musicStops, 1);
    EXPECT_EQ(kit.audioTrackCount, 3) << "auto, no and the one real track";
    kit.stop();
    // The whole list is compared, so a second enable or disable would fail the test too.
    EXPECT_EQ(wakeCalls, (QStringList {QStringLiteral("enable"), QStringLiteral("disable")}));
    EXPECT_TRUE(list->titleOverride.value().isEmpty());
}

TEST_F(PlayerKitTest, AStatusOfTheCheckShowsItsTextInTheErrorViewAndAToast)
{
    for (const int status : {400, 404, 410, 415, 504}) {
        // Set ahead of play(), which is what sends the check for this file.
        mediaRoutes->setCheckStatus("sample.mp4", status);
        PlayerKitState& kit = makeState({file(QStringLiteral("/sample.mp4"))});
        // Cleared after makeState(), because that call also destroys the controller of the
        // previous round; a toast from its closing would otherwise be counted in this round.
        toasts.clear();
        kit.play(list->currentItem());
        ASSERT_TRUE(waitUntil([&kit] { return kit.isShowErrorPlayerWidget.value(); })) << status;
        // The result is dereferenced without a test, so a status added to the loop must have a
        // text for this player.
        const QString text = *StreamCheck::textOf(status, StreamCheck::Player::mpv);
        EXPECT_EQ(kit.isErrorCodeText.value(), text) << status;
        EXPECT_EQ(toasts, QStringList {text}) << status;
        // A refused check has to end the loading state as well, or the view would show the error
        // and still count as loading.
        EXPECT_FALSE(kit.isLoading) << status;
    }
}

TEST_F(PlayerKitTest, TheVruxChannelPlaysOneEntryWithoutAskingForTheList)
{
    // services() hands the controller a function that reads this flag when asked, not a copy of
    // its value.
    vrux = true;
    PlayerKitState& kit = makeState({file(QStringLiteral("/sample.mp4")), file(QStringLiteral("/tracks.mkv"))});
    kit.play(list->currentItem());
    ASSERT_TRUE(waitPlaying());
    // nextItem() moves the list on and returns the entry it moved to, so the list and the player
    // stay on the same file.
    kit.play(list->nextItem());
    ASSERT_TRUE(waitUntil([&kit] { return kit.currentMediaUrl().path().endsWith(QLatin1String("tracks.mkv")); }));
    // With no list of qualities to read, the untranscoded stream is the one size on offer.
    EXPECT_EQ(kit.videoSizes(), QStringList {QStringLiteral("0P")});
    // The requests of both entries are searched, so a list asked for by either play would be
    // found.
    for (const RecordedRequest& request : media->requests()) {
        EXPECT_FALSE(QString::fromStdString(request.path).endsWith(QLatin1String("index.list"))) << request.path;
    }
}

TEST_F(PlayerKitTest, ReleasingSendsNothingForTheUntranscodedStreamElseWaits1500ms)
{
    PlayerKitState& kit = makeState({file(QStringLiteral("/sample.mp4"))});
    kit.play(list->currentItem());
    ASSERT_TRUE(waitPlaying());
    // The manual clock is not moved here, so this release has to end without the 1500 ms pause.
    await(kit.hlsStop());
    EXPECT_EQ(mediaRoutes->stopCount(), 0) << "0P plays";

    // This switch leaves 0P, which has nothing to release, so it goes through without the clock
    // being advanced.
    kit.switchQuality(QStringLiteral("720P"));
    ASSERT_TRUE(waitUntil([&kit] { return kit.videoSize() == QLatin1String("720P"); }));
    ASSERT_TRUE(waitPlaying());
    bool released = false;
    // Started but not awaited: the test has to move the clock while the release is still pending.
    auto releasing = releaseThenMark(&kit, &released);
    ASSERT_TRUE(waitUntil([this] { return mediaRoutes->stopCount() == 1; })) << "720P plays: its transcoding is released";
    // The pause is counted from the answer to the stop request. Moving the clock before that
    // answer would spend time that the pause never sees, and the sums below would not hold.
    ASSERT_TRUE(waitUntil([] { return NasHttpClient::current()->requestsInFlight() == 0; })) << "the pause has begun";
    advance(milliseconds(1400));
    EXPECT_FALSE(released);
    // 1400 + 200 is 1600 ms, past the 1500 ms limit, while the 1400 ms before it were still short
    // of it.
    advance(milliseconds(200));
    EXPECT_TRUE(waitUntil([&released] { return released; }));
}

TEST_F(PlayerKitTest, AQualitySwitchReopensAtTheCurrentSecond)
{
    PlayerKitState& kit = makeState({file(QStringLiteral("/sample.mp4"))});
    kit.play(list->currentItem());
    // Waits past two seconds so that the second kept by the switch differs from a plain start at
    // 0.
    ASSERT_TRUE(waitPlaying(2200));
    // Paused so that the position read below is still the one the switch sees.
    kit.pause();
    ASSERT_TRUE(waitUntil([&kit] { return !kit.isPlaying; }));
    // Whole seconds, the fraction dropped: 2350 ms gives 2.
    const qint64 second = kit.position.value() / 1000;
    kit.switchQuality(QStringLiteral("480P"));
    ASSERT_TRUE(waitUntil([&kit] { return kit.videoSize() == QLatin1String("480P"); }));
    // The size may change before the new stream is opened, so the address is waited for on its
    // own.
    ASSERT_TRUE(waitUntil([&kit] { return kit.currentMediaUrl().query().contains(QLatin1String("caps")); }));
    EXPECT_EQ(mediaRoutes->stopCount(), 0) << "nothing to release while 0P played";
    // The player reports seconds and the controller milliseconds. Half a second of tolerance
    // accepts 1.5 to 2.5 for second 2, and a reopening at 0 stays outside it.
    ASSERT_TRUE(waitUntil([&kit, second] { return std::abs(kit.player().position() - static_cast<double>(second)) < 0.5; }));
}

TEST_F(PlayerKitTest, AQualitySwitchStillReleasingWhenAnotherEntryStartsIsDropped)
{
    PlayerKitState& kit = makeState({file(QStringLiteral("/sample.mp4")), file(QStringLiteral("/tracks.mkv"))});
    kit.play(list->currentItem());
    ASSERT_TRUE(waitPlaying());
    // The first switch leaves 0P and applies without a pause. It only brings the player to 720P, a
    // quality whose release does take the pause.
    kit.switchQuality(QStringLiteral("720P"));
    ASSERT_TRUE(waitUntil([&kit] { return kit.videoSize() == QLatin1String("720P"); }));
    ASSERT_TRUE(waitPlaying());
    // 720P plays: the next switch waits for its release, and meanwhile the next entry starts.
    kit.switchQuality(QStringLiteral("480P"));
    // The stop request shows that the second switch has entered its release. It stays there,
    // because the clock stands still until the advance below.
    ASSERT_TRUE(waitUntil([this] { return mediaRoutes->stopCount() == 1; }));
    // play() is handed the entry itself, so the index is set by hand to agree with it.
    list->currentIndex = 1;
    kit.play(list->items.value().at(1));
    ASSERT_TRUE(waitUntil([&kit] { return kit.currentMediaUrl().path().endsWith(QLatin1String("tracks.mkv")); }));
    const QUrl next = kit.currentMediaUrl();
    // 1600 ms exceeds the 1500 ms pause, so the old switch wakes up here; draining the events
    // gives it the chance to run on and do harm.
    advance(milliseconds(1600));
    drainEvents();
    EXPECT_EQ(kit.currentMediaUrl(), next) << "the old entry's switch is not applied to the new one";
    EXPECT_FALSE(kit.currentMediaUrl().query().contains(QLatin1String("480P")));
}

TEST_F(PlayerKitTest, TheControlsHideBetween11And12SecondsAfterTheyWereLastShown)
{
    PlayerKitState& kit = makeState({file(QStringLiteral("/sample.mp4"))});
    // One millisecond short of 11 s. Together with the 1001 ms below it makes 12 000 ms, the far
    // end of the range. Nothing has to play: the time counts from the building of the controller.
    advance(milliseconds(10'999));
    EXPECT_TRUE(kit.showControlBar);
    advance(milliseconds(1001));
    EXPECT_FALSE(kit.showControlBar);

    kit.setShowControlBar(true);
    advance(milliseconds(5000));
    kit.setShowControlBar(true);
    // By now 15 999 ms have passed since the first showing but only 10 999 since the second. A
    // count that was not restarted would have hidden the controls by 12 000.
    advance(milliseconds(10'999));
    EXPECT_TRUE(kit.showControlBar) << "showing again starts the 10 s anew";
    advance(milliseconds(1001));
    EXPECT_FALSE(kit.showControlBar);
}

TEST_F(PlayerKitTest, SavesEvery30SecondsButNotWhileTheErrorViewShows)
{
    const char* history = "/orvanas/misc/addToHistory";
    PlayerKitState& kit = makeState({file(QStringLiteral("/sample.mp4"))});
    kit.play(list->currentItem());
    ASSERT_TRUE(waitPlaying(1000));
    // The periodic save follows the clock and not the playback, so it has to come while paused
    // too.
    kit.pause();
    // Steps of one second instead of the default 100 ms: 30 rounds of the event loop instead of
    // 300.
    advance(milliseconds(30'000), milliseconds(1000));
    ASSERT_TRUE(waitUntil([&] { return sent(history) == 1; }));
    kit.isShowErrorPlayerWidget = true;
    advance(milliseconds(30'000), milliseconds(1000));
    // Real time, not the manual clock: an unwanted request would need it to reach the device and
    // be recorded.
    QTest::qWait(100);
    EXPECT_EQ(sent(history), 1U);
    kit.isShowErrorPlayerWidget = false;
    advance(milliseconds(30'000), milliseconds(1000));
    EXPECT_TRUE(waitUntil([&] { return sent(history) == 2; })) << "the ticks after the error view save again";
    // The counts are running totals, so from here each of the two actions has to add exactly one
    // save.
    await(kit.seekTo(2));
    EXPECT_TRUE(waitUntil([&] { return sent(history) == 3; })) << "a seek saves";
    kit.stop();
    EXPECT_TRUE(waitUntil([&] { return sent(history) == 4; })) << "closing saves";
}

TEST_F(PlayerKitTest, SeeksStayInsideTheMedia)
{
    PlayerKitState& kit = makeState({file(QStringLiteral("/sample.mp4"))});
    kit.play(list->currentItem());
    ASSERT_TRUE(waitPlaying());
    kit.pause();
    // The upper clamp needs the duration, so the seeks wait until it is known. The sample lasts 8
    // s.
    ASSERT_TRUE(waitUntil([&kit] { return kit.totalDuration.value() >= 7900; }));
    // Spied on before the seek starts, so that its restart cannot be missed.
    QSignalSpy restarted(&kit.player(), &MpvPlayer::playbackRestarted);
    // The target is set at the call; while the seek runs the player's own reports move it.
    auto back = kit.seekTo(-3);
    EXPECT_EQ(kit.position.value(), 0);
    await(std::move(back));
    // Until the seek has landed the player may still report where it was.
    EXPECT_TRUE(waitUntil([&kit, &restarted] { return !restarted.isEmpty() && kit.player().position() < 0.5; }))
        << "-3 s is not 3 s before the end";
    drainEvents();
    auto past = kit.seekTo(100);
    // 100 s would be 100 000 ms; the target is held at the duration, 8000 ms.
    EXPECT_EQ(kit.position.value(), 8000);
    await(std::move(past));
    // The position is written directly, so the step is checked without waiting for the player.
    // From 3000 ms a step back would pass the start and is held at 0.
    kit.position = 3000;
    kit.seekBack();
    EXPECT_EQ(kit.position.value(), 0);
    // 6100 ms leaves 1900 ms to the end, less than a step forward, so the target is held at 8000.
    kit.position = 6100;
    kit.seekForward();
    EXPECT_EQ(kit.position.value(), 8000) << "not past the duration";
}

TEST_F(PlayerKitTest, TheVolumeStepsBy5Within0To100)
{
    PlayerKitState& kit = makeState({file(QStringLiteral("/sample.mp4"))});
    // 98 + 5 would be 103 and is held at 100; below, 3 - 5 would be -2 and is held at 0. No file
    // has to play for this.
    kit.volume = 98;
    kit.increaseVolume();
    EXPECT_EQ(kit.volume.value(), 100);
    kit.volume = 3;
    kit.decreaseVolume();
    EXPECT_EQ(kit.volume.value(), 0);
}

TEST_F(PlayerKitTest, AtTheEndTheNextEntryPlaysAndAtTheLastThePlayerPauses300msLater)
{
    PlayerKitState& kit = makeState({file(QStringLiteral("/sample.mp4")), file(QStringLiteral("/tracks.mkv"))});
    kit.play(list->currentItem());
    ASSERT_TRUE(waitPlaying());
    // One second before the end of the 8 s file: the player then reaches the end by itself, in
    // real time, which is why the next wait is a long one.
    await(kit.seekTo(7));
    ASSERT_TRUE(waitUntil([&kit] { return kit.currentMediaUrl().path().endsWith(QLatin1String("tracks.mkv")); }, 30'000));
    EXPECT_EQ(list->currentItem(), list->items.value()[1]);
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(kit.resumeKey, QStringLiteral("/tracks.mkv"));

    await(kit.seekTo(7));
    ASSERT_TRUE(waitUntil([&kit] { return kit.player().isEofReached(); }, 30'000));
    // Gives the controller real time to notice the end and start its 300 ms on the manual clock.
    // Advancing earlier would move the clock before that timer exists, and the pause would not
    // come.
    QTest::qWait(50);
    advance(milliseconds(300));
    EXPECT_TRUE(waitUntil([&kit] { return kit.player().isPaused(); }));
    EXPECT_EQ(list->currentItem(), list->items.value()[1]) << "no other entry starts";
}

TEST_F(PlayerKitTest, AFileWatchedToItsEndStartsAgainFromTheBeginning)
{
    // Played to its end as the only entry: paused 300 ms later, on the manual clock.
    PlayerKitState& kit = makeState({file(QStringLiteral("/sample.mp4"))});
    kit.play(list->currentItem());
    ASSERT_TRUE(waitPlaying());
    await(kit.seekTo(7));
    ASSERT_TRUE(waitUntil([&kit] { return kit.player().isEofReached(); }, 30'000));
    QTest::qWait(50);
    advance(milliseconds(300));
    ASSERT_TRUE(waitUntil([&kit] { return kit.player().isPaused(); }));
    // The resume second is stored under the file's path.
    const std::optional<int> stored = store->read(QStringLiteral("/sample.mp4"));
    ASSERT_TRUE(stored.has_value());
    // For the 8 s file the border lies at second 3, as the start cases below show: 8 - 5.
    EXPECT_GE(*stored, 8 - PlayerKitState::watchedToTheEndWithin) << "the second stored is in the last seconds";
    // Closed before the next controller is built. makeState() alone would build the new one first
    // and destroy the old one afterwards, so the closing save would come too late for the replay.
    // The store belongs to the fixture and keeps the second.
    state.reset();

    // Played again: from the beginning, and it keeps playing.
    PlayerKitState& again = makeState({file(QStringLiteral("/sample.mp4"))});
    again.play(list->currentItem());
    // From 500 ms on the file is seen to move, and below 3000 ms it cannot have resumed: the
    // stored second is at least 3.
    EXPECT_TRUE(waitUntil([&again] { return again.position.value() >= 500 && again.position.value() < 3000; }, 20'000))
        << "at " << again.position.value() << " ms";
    EXPECT_FALSE(again.player().isEofReached());
    EXPECT_FALSE(again.player().isPaused());
}

// One row: a stored second and the half-open range of positions, in milliseconds, in which the
// replay must be seen. A wrong resume at second 3 or 7 would show at 3000 ms or later, above the
// 2000 allowed for those rows.
struct StoredStartCase {
    const char* name;
    int stored;    // the second stored under the file's path
    qint64 fromMs; // where the replay is first seen, at least
    qint64 belowMs;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct.
void PrintTo(const StoredStartCase& row, std::ostream* out)
{
    *out << row.name;
}

// PlayerKitTest is already a fixture, so only the parameter interface is added to it.
class PlayerKitStartTest : public PlayerKitTest, public ::testing::WithParamInterface<StoredStartCase> {};

TEST_P(PlayerKitStartTest, TheStoredSecondIsKeptUnlessItIsTheEnd)
{
    const StoredStartCase& row = GetParam();
    // Stored before play(), which reads it to choose where to start.
    ASSERT_TRUE(store->write(QStringLiteral("/sample.mp4"), row.stored));
    PlayerKitState& kit = makeState({file(QStringLiteral("/sample.mp4"))});
    kit.play(list->currentItem());
    // The first position past the start's own report.
    ASSERT_TRUE(waitUntil([&kit] { return kit.position.value() > 0 && !kit.isLoading; }, 20'000));
    ASSERT_TRUE(waitUntil([&kit, &row] { return kit.position.value() >= row.fromMs && kit.position.value() < row.belowMs; }, 20'000))
        << "at " << kit.position.value() << " ms";
    EXPECT_FALSE(kit.player().isEofReached());
}

// The first two rows stand on either side of the border: with 6 s left the file resumes, with 5 s
// left it counts as watched and starts over. A second past the duration counts as the end too. The
// names become parts of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Seconds, PlayerKitStartTest,
    ::testing::Values(StoredStartCase {"TwoOfEightResumes", 2, 2000, 3000},
        StoredStartCase {"ThreeOfEightIsTheEnd", 3, 0, 2000},
        StoredStartCase {"SevenOfEightIsTheEnd", 7, 0, 2000},
        StoredStartCase {"PastTheEnd", 60, 0, 2000}),
    [](const ::testing::TestParamInfo<StoredStartCase>& tested) { return std::string(tested.param.name); });

TEST_F(PlayerKitTest, AMovFileGoesToTheSystemPlayerAfterItsCheck)
{
    PlayerKitState& kit = makeState({file(QStringLiteral("/sample.mov"))});
    QSignalSpy handed(&kit, &PlayerKitState::handedOver);
    kit.play(list->currentItem());
    ASSERT_TRUE(waitUntil([&handed] { return handed.count() == 1; }));
    ASSERT_EQ(handedOver.size(), 1U);
    EXPECT_EQ(handedOver[0], list->currentItem());
    // The quality list is never asked for, since the file does not play in this window.
    EXPECT_TRUE(requestsFor("/orvanas/media/play/U1000/sample.mov/index.list").empty());

    mediaRoutes->setCheckStatus("sample.mov", 404);
    // Emptied so that the last check speaks for the second play alone.
    handedOver.clear();
    kit.play(list->currentItem());
    ASSERT_TRUE(waitUntil([&kit] { return kit.isShowErrorPlayerWidget.value(); }));
    EXPECT_TRUE(handedOver.empty()) << "a refused check hands nothing over";
}

TEST_F(PlayerKitTest, AnEarlierPlayThatResumesAfterALaterOneDoesNothing)
{
    // The device holds back its answer to the first file's check, so the first play stays
    // suspended there until release().
    mediaRoutes->silenceCheck("sample.mp4");
    PlayerKitState& kit = makeState({file(QStringLiteral("/sample.mp4")), file(QStringLiteral("/tracks.mkv"))});
    kit.play(list->items.value()[0]);
    // Lets the first play get as far as its check before the second one overtakes it.
    QTest::qWait(100);
    kit.play(list->items.value()[1]);
    ASSERT_TRUE(waitPlaying());
    mediaRoutes->release();
    // Real time for the late answer to arrive and for the first play to resume. If it went on, it
    // would replace the address and the resume key, or ask for its quality list.
    QTest::qWait(300);
    EXPECT_TRUE(kit.currentMediaUrl().path().endsWith(QLatin1String("tracks.mkv")));
    EXPECT_EQ(kit.resumeKey, QStringLiteral("/tracks.mkv"));
    EXPECT_TRUE(requestsFor("/orvanas/media/play/U1000/sample.mp4/index.list").empty());
}

TEST_F(PlayerKitTest, ANextEntrySavesTheCurrentOneFirstAndTheEndsOnlySay)
{
    PlayerKitState& kit = makeState({file(QStringLiteral("/sample.mp4")), file(QStringLiteral("/tracks.mkv"))});
    kit.play(list->currentItem());
    ASSERT_TRUE(waitPlaying(1000));
    EXPECT_FALSE(await(kit.playPrevious())) << "at the first video";
    EXPECT_TRUE(await(kit.playNext()));
    // Read straight after the await, without waiting: the save has been sent by the time
    // playNext() returns.
    EXPECT_EQ(sent("/orvanas/misc/addToHistory"), 1U);
    // The saved path is that of the entry being left, not of the one that starts.
    EXPECT_EQ(requestsFor("/orvanas/misc/addToHistory")[0].jsonBody()->value("absolute_path", ""), "/sample.mp4");
    ASSERT_TRUE(waitUntil([&kit] { return kit.currentMediaUrl().path().endsWith(QLatin1String("tracks.mkv")); }));
    EXPECT_FALSE(await(kit.playNext())) << "at the last video";
}

class ExpiredCloud final : public CloudFilmSource {
public:
    // Ends without suspending and gives no address, only the kind of answer that reports the
    // expired sign-in.
    QCoro::Task<Answer> address(QString /*fsId*/) override { co_return Answer {Answer::Kind::loginExpired, QUrl()}; }
};

TEST_F(PlayerKitTest, AnExpiredCloudSignInShowsItsTextAndAsksForTheSource)
{
    // The extra fields replace the default local storage of film(), which makes this entry a cloud
    // file.
    list->initPlayer(0, {film(QStringLiteral("/cloud/a.mkv"), Json {{"storage_type", "Mobile139"}, {"fs_id", "F1"}})}, true);
    // Put together by hand, because makeState() uses services() unchanged and the cloud source has
    // to be replaced first. Here kit is the set of services, not the controller.
    PlayerKitServices kit = services();
    kit.cloud = std::make_shared<ExpiredCloud>();
    // Kept in the fixture's member, so that TearDown() closes this controller like the others.
    state = std::make_unique<PlayerKitState>(*list, kit);
    QSignalSpy expired(state.get(), &PlayerKitState::cloudLoginExpired);
    state->play(list->currentItem());
    ASSERT_TRUE(waitUntil([&expired] { return expired.count() == 1; }));
    EXPECT_TRUE(state->isShowErrorPlayerWidget);
    EXPECT_EQ(state->isErrorCodeText.value(), nas_file_manager::t().poster().panLoginFailure());
}

} // namespace
