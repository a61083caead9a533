// From an entry of the media list to a playing stream: the check, the qualities, the address and
// the open. Every bad input ends in an error event; nothing hangs.
#include "tests/app/video_player/video_player_test_support.h"

#include "app/pages/video_player/player_events.h"
#include "app/pages/video_player/quality_list.h"
#include "app/pages/video_player/transcode_release.h"
#include "app/pages/video_player/video_stream_opener.h"

#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_video_player/mpv/mpv_player.h"

#include <QSignalSpy>

#include <ostream>

namespace {

using namespace video_player_test;
using Json = nlohmann::ordered_json;
using Outcome = VideoStreamOpener::Outcome;

// Runs complete opens with a headless player against the test device and reads the result from
// three sides: the Outcome, the opener's signals and the requests the device received. An entry
// normally passes the check, the quality list, the address and the player's open; openQuality then
// opens the same entry again at another title. The opener works on the player, so it is made after
// the player and destroyed before it. The helpers build entries from JSON, and a file's path and
// type decide whether it counts as a video.
PlayerEntry file(const QString& path, const char* type = "VIDEO")
{
    return std::make_shared<SdkFileItem>(Json {{"absolute_path", path.toStdString()}, {"file_type", type}, {"uname", "U1000"}});
}

// A film is another record type, with storage_type where a file has file_type and without a user
// name. openFilm takes it, while openFile turns it down.
PlayerEntry film(const QString& path)
{
    return std::make_shared<SdkFilmsDetailList>(Json {{"absolute_path", path.toStdString()}, {"storage_type", "local"}});
}

class VideoStreamOpenerTest : public VideoPlayerTest {
protected:
    void SetUp() override
    {
        VideoPlayerTest::SetUp();
        // An ASSERT in the base SetUp leaves only that function, so the failure has to be asked
        // for here before a player is made.
        if (HasFatalFailure()) {
            return;
        }
        player.emplace(headless());
        ASSERT_TRUE(player->isValid());
        makeOpener();
    }

    void TearDown() override
    {
        // The reverse of SetUp: the opener goes while its player still exists, and both go before
        // the device fixture is taken down.
        opener.reset();
        player.reset();
        VideoPlayerTest::TearDown();
    }

    // Puts a new opener in place of the old one, on the current player. Anything connected to the
    // old opener is lost, so spies have to be attached after this call.
    void makeOpener(bool vrux = false)
    {
        VideoStreamOpener::Services services;
        services.session = [this] { return session(); };
        // Captured by value, because the parameter is gone by the time the opener calls this.
        services.vruxChannel = [vrux] { return vrux; };
        // A fixed answer keeps the state of the host's own network out of the tests.
        services.connective = [] { return true; };
        services.checkSilenceBound = std::chrono::seconds(10);
        services.openBound = std::chrono::seconds(30);
        opener.emplace(*player, services);
    }

    Outcome openFile(const QString& path, int start = 0) { return await(opener->openFile(file(path), start)); }

    // An optional, so that a test can make the player again with other options. emplace destroys
    // the old player first, so the opener has to be reset before it.
    std::optional<MpvPlayer> player;
    std::optional<VideoStreamOpener> opener;
};

TEST_F(VideoStreamOpenerTest, AFileOpensAtTheLastQualityAtItsStart)
{
    // Attached before the open, so the count below covers the whole of it.
    QSignalSpy opened(&*opener, &VideoStreamOpener::opened);
    int stops = 0;
    const NasEventSubscription music = NasEventBus::on<StopMusicPlayEvent>([&stops](const StopMusicPlayEvent&) { ++stops; });

    const Outcome outcome = openFile(QStringLiteral("/sample.mp4"), 3);
    ASSERT_TRUE(outcome.ok()) << outcome.text.toStdString();
    EXPECT_EQ(outcome.checkStatus, 200);
    EXPECT_EQ(opener->videoSize(), QStringLiteral("0P"));
    // Index 2 is the last place in the list 480P, 720P, 0P.
    EXPECT_EQ(opener->videoSizeIndex(), 2);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(stops, 1) << "the music stops when a video opens";
    // The position follows the open with some delay, so the start at three seconds is waited for.
    ASSERT_TRUE(waitUntil([&] { return player->position() >= 3.0; }));

    // With one slash this is the stream's own request; the check asks for the same file with two.
    const auto streams = requestsFor("/orvanas/media/play/U1000/sample.mp4");
    ASSERT_FALSE(streams.empty());
    EXPECT_EQ(streams.front().queryValue("caps"), std::optional<std::string>("demin10X"));
    EXPECT_EQ(streams.front().queryValue("resolution"), std::nullopt) << "the untranscoded entry";
}

TEST_F(VideoStreamOpenerTest, AnotherQualityOfTheSameEntry)
{
    // The list is now 480P, 0P, 720P, so the last entry is a transcoded one.
    mediaRoutes->setPlayInfo("tracks.mkv", MediaEndpoints::playInfoWithUntranscoded());
    ASSERT_TRUE(openFile(QStringLiteral("/tracks.mkv")).ok());
    EXPECT_EQ(opener->videoSize(), QStringLiteral("720P")) << "the device's last entry, though it listed 0P";
    // Forgets the requests of the first open, so that front below belongs to the switch.
    media->clearRequests();
    // Only a title and a start are given; the opener still knows the entry from the open before.
    const Outcome switched = await(opener->openQuality(QStringLiteral("480P"), 2));
    ASSERT_TRUE(switched.ok());
    const auto streams = requestsFor("/orvanas/media/play/U1000/tracks.mkv");
    ASSERT_FALSE(streams.empty());
    // A transcoded quality names its resolution in the query, which the untranscoded one leaves
    // out.
    EXPECT_EQ(streams.front().queryValue("resolution"), std::optional<std::string>("480P"));
    // A title that is not in the list fails and does not fall back to another quality.
    EXPECT_FALSE(await(opener->openQuality(QStringLiteral("4K"), 0)).ok());
}

TEST_F(VideoStreamOpenerTest, TheChosenQualityIsNamedThoughItsStreamDoesNotOpen)
{
    QStringList named;
    // The slot reads videoSize while the signal is being sent, so the opener has to set the new
    // title before it sends the signal.
    QObject::connect(&*opener, &VideoStreamOpener::qualitiesChanged, &*opener, [&] { named.append(opener->videoSize()); });
    const Outcome outcome = await(opener->openFilm(film(QStringLiteral("/truncated.mp4")), 0));
    // The kind is failed and not refused: this file gets past the check and is turned down by the
    // open.
    EXPECT_EQ(outcome.kind, Outcome::Kind::failed);
    ASSERT_FALSE(named.isEmpty());
    EXPECT_EQ(named.last(), QStringLiteral("0P")) << "the last entry of the device's list";
}

TEST_F(VideoStreamOpenerTest, TheVruxChannelPlaysTheDirectQualityUnasked)
{
    // Replaces the opener from SetUp and keeps its player.
    makeOpener(true);
    ASSERT_TRUE(openFile(QStringLiteral("/sample.mp4")).ok());
    EXPECT_EQ(QualityList::titles(opener->plist()), QStringList {QStringLiteral("0P")});
    EXPECT_TRUE(requestsFor("/orvanas/media/play/U1000/sample.mp4/index.list").empty());
    const auto streams = requestsFor("/orvanas/media/play/U1000/sample.mp4");
    ASSERT_FALSE(streams.empty());
    // Both lists call their untranscoded entry 0P, so the title alone does not show which one was
    // used; demax belongs to the VRUX entry and demin10X to the other.
    EXPECT_EQ(streams.front().queryValue("caps"), std::optional<std::string>("demax"));
}

TEST_F(VideoStreamOpenerTest, AFilmOfM3u8PlaysItsDirectStream)
{
    const Outcome outcome = await(opener->openFilm(film(QStringLiteral("/hls/index.m3u8")), 0));
    ASSERT_TRUE(outcome.ok()) << outcome.text.toStdString();
    const auto lists = requestsFor("/orvanas/media/play/U1000/hls/index.m3u8");
    ASSERT_FALSE(lists.empty());
    // A direct address has no nas item, so its absence shows which kind of address the player was
    // given.
    EXPECT_EQ(lists.front().queryValue("nas"), std::nullopt) << "the direct stream carries sid alone";
    EXPECT_TRUE(requestsFor("/orvanas/media/play/U1000//hls/index.m3u8").empty()) << "no check of a direct stream";
}

TEST_F(VideoStreamOpenerTest, WhatIsNoVideoIsNotPlayed)
{
    EXPECT_EQ(await(opener->openFile(file(QStringLiteral("/live.jpg"), "PIC"), 0)).kind, Outcome::Kind::notPlayable);
    // The name looks like a video, but a film record is not what openFile accepts.
    EXPECT_EQ(await(opener->openFile(film(QStringLiteral("/a.mkv")), 0)).kind, Outcome::Kind::notPlayable);
    // Has to come before the next open, which plays and so makes requests of its own.
    EXPECT_EQ(media->requestCount(), 0U);
    // A video the device does not mark as one, known by its name.
    EXPECT_TRUE(await(opener->openFile(file(QStringLiteral("/sample.mp4"), ""), 0)).ok());
}

TEST_F(VideoStreamOpenerTest, ASilentCheckEndsAtItsBoundAndTheVideoPlays)
{
    mediaRoutes->silenceCheck("sample.mp4");
    QSignalSpy unreachable(&*opener, &VideoStreamOpener::checkUnreachable);
    std::optional<Outcome> outcome;
    QCoro::connect(opener->openFile(file(QStringLiteral("/sample.mp4")), 0), &*opener,
        [&outcome](Outcome value) { outcome = value; });
    // The check must be waiting at the device before the clock moves, or the step could pass
    // before its time begins.
    ASSERT_TRUE(waitUntil([&] { return !requestsFor("/orvanas/media/play/U1000//sample.mp4").empty(); }));
    // Eleven seconds lie between the check's bound of 10 and the open's bound of 30, so it is the
    // check that runs out here.
    clock.advance(std::chrono::seconds(11));
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(unreachable.size(), 1);
    EXPECT_TRUE(outcome->ok());
}

struct BadInput {
    const char* name;
    QString path;
    // Prepares the routes before the open; empty where the path alone leads to the error.
    std::function<void(MediaEndpoints&)> arrange;
    // Compared only when plays is false; the rows that play still have to fill it in.
    Outcome::Kind kind;
    bool plays = false; // the untranscoded stream plays in spite of the broken list
};

// Its name, so that the tests' names stay the same from build to build.
void PrintTo(const BadInput& row, std::ostream* out)
{
    *out << row.name;
}

class VideoStreamOpenerBadInputTest : public VideoStreamOpenerTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(VideoStreamOpenerBadInputTest, EndsInAnErrorEvent)
{
    // Calling an empty std::function throws, so the rows without preparation skip this.
    if (GetParam().arrange) {
        GetParam().arrange(*mediaRoutes);
    }
    if (GetParam().path == QLatin1String("/stall.mp4")) {
        // libmpv asks again a few times, each ended by the network time-out: a short one here.
        MpvOptions options = headless();
        options.set(QStringLiteral("network-timeout"), QStringLiteral("1"));
        // The opener goes first because emplace destroys the player it works on; makeOpener then
        // builds a new one on the new player. All this has to happen before the spies below are
        // attached, as they watch the opener that is current at that moment.
        opener.reset();
        player.emplace(options);
        makeOpener();
    }
    QSignalSpy failed(&*opener, &VideoStreamOpener::failed);
    QSignalSpy listFailed(&*opener, &VideoStreamOpener::qualityListFailed);
    const Outcome outcome = openFile(GetParam().path);
    // A broken list does not end the open: the video plays as 0P, and the problem is told once by
    // its own signal and again in the outcome. The return keeps these rows away from the checks
    // for a failed open.
    if (GetParam().plays) {
        EXPECT_TRUE(outcome.ok());
        EXPECT_EQ(listFailed.size(), 1);
        EXPECT_TRUE(outcome.qualityProblem.has_value());
        return;
    }
    // refused stands for a status found by the check, failed for a stream that the player could
    // not open.
    EXPECT_EQ(outcome.kind, GetParam().kind);
    EXPECT_FALSE(outcome.text.isEmpty());
    // One open gives one event, also for the stalled stream that libmpv asks for several times.
    EXPECT_EQ(failed.size(), 1);
}

const auto unableToOpen = Outcome::Kind::failed;

// The path /stall.mp4 is also compared in the test body, where it selects the short network
// time-out, so both places have to change together. The two plist rows end in true because their
// stream plays.
INSTANTIATE_TEST_SUITE_P(Inputs, VideoStreamOpenerBadInputTest,
    ::testing::Values(BadInput {"missing_file", QStringLiteral("/missing.mp4"), {}, Outcome::Kind::refused},
        BadInput {"check_unsupported", QStringLiteral("/sample.mp4"),
            [](MediaEndpoints& routes) { routes.setCheckStatus("sample.mp4", 415); }, Outcome::Kind::refused},
        BadInput {"truncated_mp4", QStringLiteral("/truncated.mp4"), {}, unableToOpen},
        BadInput {"empty_file", QStringLiteral("/empty.mp4"), {}, unableToOpen},
        BadInput {"html_as_a_stream", QStringLiteral("/html.mp4"), {}, unableToOpen},
        BadInput {"stream_stopping_after_its_head", QStringLiteral("/stall.mp4"),
            [](MediaEndpoints& routes) { routes.stallStreamAfter("stall.mp4", 300); }, unableToOpen},
        BadInput {"local_hls_segment", QStringLiteral("/hls_file/index.m3u8"), {}, unableToOpen},
        BadInput {"plist_no_object", QStringLiteral("/sample.mp4"),
            [](MediaEndpoints& routes) { routes.setPlayInfoBody("sample.mp4", "[1, 2]"); }, unableToOpen, true},
        BadInput {"plist_one_element_arrays", QStringLiteral("/sample.mp4"),
            [](MediaEndpoints& routes) { routes.setPlayInfoBody("sample.mp4", R"({"plist": [{"720P": ["src"]}]})"); },
            unableToOpen, true}),
    [](const ::testing::TestParamInfo<BadInput>& row) { return std::string(row.param.name); });

TEST_F(VideoStreamOpenerTest, TheReleaseBeforeASwitchAndItsPause)
{
    const QString stopPath = TranscodeRelease::stopPath(QStringLiteral("U1000"), QStringLiteral("/Movies/a.mkv"));
    EXPECT_EQ(stopPath, QStringLiteral("U1000/Movies/a.mkv/index.stop"));
    // The doubled slash in front is reduced to one, so a path written either way names the same
    // stream for the list and for the stop.
    EXPECT_EQ(TranscodeRelease::playInfoPath(QStringLiteral("U1000"), QStringLiteral("//Movies/a.mkv")),
        QStringLiteral("U1000/Movies/a.mkv/index.list"));

    // "0P" plays the source: nothing to release, no pause.
    await(TranscodeRelease::beforeSwitch(QStringLiteral("0P"), stopPath, clock));
    EXPECT_EQ(mediaRoutes->stopCount(), 0);

    bool done = false;
    const QObject context;
    QCoro::connect(TranscodeRelease::beforeSwitch(QStringLiteral("720P"), stopPath, clock), &context, [&done] { done = true; });
    // Counts stops for exactly this path, so a release of some other stream would not satisfy the
    // wait.
    ASSERT_TRUE(waitUntil([&] { return mediaRoutes->stopCount(stopPath.toStdString()) == 1; }));
    // The pause starts once the reply is in, a moment after the device counted the release.
    ASSERT_TRUE(waitUntil([] { return NasHttpClient::current()->requestsInFlight() == 0; }));
    // Stops one millisecond short of the pause, and drainEvents gives a pause that is too short
    // the chance to show. The last step makes it 1499 + 1 = 1500, and only then may the switch go
    // on.
    clock.advance(std::chrono::milliseconds(1499));
    drainEvents();
    EXPECT_FALSE(done) << "the device gets 1500 ms to free its transcoder";
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return done; }, 2'000));
}

} // namespace
