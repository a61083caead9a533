// The libmpv player headless (vo and ao "null") against the fake device: opening at a second,
// seeking with ranged requests, the end, the tracks of an MKV, added subtitles, refusals,
// certificates, the protocols a stream may not open, and what reaches the log.
#include "tests/support/player_test_support.h"

#include "nas_video_player/mpv/mpv_player.h"

#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include <ostream>

namespace {

using namespace player_test;

// Runs a real player against a device served by the test and judges it by its signals, its
// properties and the requests the device recorded. The base fixture brings up the device first,
// then the player is made, and teardown goes the other way. Calls such as open and addSubtitle
// only say whether a request was accepted; the outcome comes later as a signal. Tests therefore
// create their spies before the call and then wait with a bound. Tests that need other options or
// certificates replace the player, since it takes these when it is made.
class MpvPlayerTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // A failed ASSERT in the base's SetUp only returns from that function, so it has to be
        // looked for here before a player is built on a half-made fixture.
        if (HasFatalFailure()) {
            return;
        }
        player.emplace(headless());
        ASSERT_TRUE(player->isValid()) << player->creationError().toStdString();
    }

    void TearDown() override
    {
        // The player goes before the device it may still be reading from.
        player.reset();
        PlayerTest::TearDown();
    }

    // Opens and waits until the media has loaded; false when it failed or took too long.
    bool openAndLoad(const QUrl& address, MpvPlayer::OpenOptions options = {})
    {
        // Both spies exist before open, so a signal sent early cannot be missed.
        QSignalSpy loaded(&*player, &MpvPlayer::fileLoaded);
        QSignalSpy failed(&*player, &MpvPlayer::errorOccurred);
        // A refused address is answered right here, so there is no signal to wait for.
        if (!player->open(address, options).has_value()) {
            return false;
        }
        // Waiting for either signal lets a failed load return at once instead of using up the time
        // limit. The second test then tells success from failure.
        return waitUntil([&] { return !loaded.isEmpty() || !failed.isEmpty(); }) && !loaded.isEmpty();
    }

    // The devices' file route: a subtitle file with the session.
    QUrl fileUrl(const QString& devicePath) const
    {
        QUrl url = streamUrl(devicePath, QString());
        // Only the path is swapped; host, port and the query with the session carry over from the
        // stream's address.
        url.setPath(QStringLiteral("/orvanas/fs/file/U1000") + devicePath);
        return url;
    }

    // An optional, so that a test can end the player early with reset or replace it with emplace,
    // which destroys the old one first.
    std::optional<MpvPlayer> player;
};

TEST_F(MpvPlayerTest, OpensAtTheAskedSecondAndSeeksWithRangedRequests)
{
    ASSERT_TRUE(openAndLoad(streamUrl(QStringLiteral("/sample.mp4")), {3.0, false}));
    ASSERT_TRUE(waitUntil([&] { return player->position() >= 3.0; }));
    // The upper bound leaves two seconds for playback to run on between the wait and this reading.
    EXPECT_LT(player->position(), 5.0);
    EXPECT_NEAR(player->duration(), 8.0, 0.2);

    // The stream as sent: the quality's query, then the session.
    const auto streams = requestsFor("/orvanas/media/play/U1000/sample.mp4");
    // front() on an empty list would be undefined, so this has to stop the test.
    ASSERT_FALSE(streams.empty());
    EXPECT_EQ(streams.front().queryValue("caps"), std::optional<std::string>("demin10X"));
    EXPECT_EQ(streams.front().queryValue("sid"), media->options().sessionId.toStdString());

    // Created only after the load, so that the restart belonging to the opening is less likely to
    // be taken for that of the seek.
    QSignalSpy restarted(&*player, &MpvPlayer::playbackRestarted);
    media->clearRequests();
    ASSERT_TRUE(player->seek(6.5).has_value());
    // The restart alone does not tell where playback resumed, so the position is awaited too. It
    // may fall 0.1 short of the asked 6.5 seconds.
    ASSERT_TRUE(waitUntil([&] { return !restarted.isEmpty() && player->position() >= 6.4; }));
    EXPECT_LT(player->position(), 7.5);
}

TEST_F(MpvPlayerTest, AStreamIsReadInRanges)
{
    ASSERT_TRUE(openAndLoad(streamUrl(QStringLiteral("/sample.mp4"))));
    const auto streams = requestsFor("/orvanas/media/play/U1000/sample.mp4");
    // Without this an empty list would pass, as the loop would check nothing.
    ASSERT_FALSE(streams.empty());
    for (const RecordedRequest& request : streams) {
        const auto range = request.header("Range");
        ASSERT_TRUE(range.has_value()) << "every request of the stream asks for a range";
        // rfind with start 0 can match only at the beginning, so this tests for a prefix.
        EXPECT_EQ(range->rfind("bytes=", 0), 0U) << *range;
    }
}

// libmpv reports an observed property once with its current value. That first "false" must show up
// as propertyChanged but not as a change of buffering.
TEST_F(MpvPlayerTest, TheFirstReportOfNotBufferingIsNoChange)
{
    QSignalSpy reported(&*player, &MpvPlayer::propertyChanged);
    QSignalSpy buffering(&*player, &MpvPlayer::pausedForCacheChanged);
    const auto reportedBuffering = [&reported] {
        return std::any_of(reported.cbegin(), reported.cend(),
            [](const QList<QVariant>& args) { return args.at(0).toString() == QLatin1String("paused-for-cache"); });
    };
    // Waiting for the report gives the next check its meaning: the spy is empty although the value
    // has arrived, not because it is still on its way.
    ASSERT_TRUE(waitUntil(reportedBuffering));
    EXPECT_TRUE(buffering.isEmpty()) << "nothing buffered yet";
    ASSERT_TRUE(openAndLoad(streamUrl(QStringLiteral("/sample.mp4"))));
    // Whether the load buffers at all depends on timing, so both outcomes are allowed. If there is
    // a change, the first must be to true, because the starting state was already false.
    if (!buffering.isEmpty()) {
        EXPECT_TRUE(buffering.first().at(0).toBool()) << "a change begins with buffering";
    }
}

TEST_F(MpvPlayerTest, TheEndIsReportedAndTheLastPictureKept)
{
    QSignalSpy eof(&*player, &MpvPlayer::eofReachedChanged);
    // Starting at second 7 of about 8 leaves roughly one second to play before the end.
    ASSERT_TRUE(openAndLoad(streamUrl(QStringLiteral("/sample.mp4")), {7.0, false}));
    ASSERT_TRUE(waitUntil([&] { return player->isEofReached(); }));
    ASSERT_FALSE(eof.isEmpty());
    EXPECT_TRUE(eof.last().at(0).toBool());
    // libmpv's keep-open pauses at the last frame instead of unloading the file. The pause is
    // awaited, as it may be reported after the end.
    EXPECT_TRUE(waitUntil([&] { return player->isPaused(); })) << "kept open at the end, paused";
}

TEST_F(MpvPlayerTest, TheTracksOfAnMkvAndTheirSelection)
{
    ASSERT_TRUE(openAndLoad(streamUrl(QStringLiteral("/tracks.mkv"))));
    // The track list can arrive after the file counts as loaded, so its size is awaited before
    // anything is indexed.
    ASSERT_TRUE(waitUntil([&] { return player->tracks().audio.size() == 2; }));
    // A copy, so the checks below all see the same list even if the player updates its own.
    const MpvTrackList tracks = player->tracks();
    ASSERT_EQ(tracks.video.size(), 1);
    EXPECT_EQ(tracks.audio[0].lang, QStringLiteral("eng"));
    EXPECT_EQ(tracks.audio[1].lang, QStringLiteral("jpn"));
    EXPECT_EQ(tracks.audio[1].title, QStringLiteral("Japanese"));
    ASSERT_EQ(tracks.sub.size(), 1);
    EXPECT_EQ(tracks.sub[0].codec, QStringLiteral("subrip"));

    QSignalSpy audio(&*player, &MpvPlayer::audioTrackChanged);
    QSignalSpy subtitle(&*player, &MpvPlayer::subtitleTrackChanged);
    // libmpv counts ids from 1 separately for each type: audio 2 is tracks.audio[1], the Japanese
    // one, and subtitle 1 is the only subtitle.
    player->selectAudioTrack(qint64 {2});
    player->selectSubtitleTrack(qint64 {1});
    ASSERT_TRUE(waitUntil([&] {
        // last() is used because other changes may come before the one asked for.
        return !audio.isEmpty() && audio.last().at(0).toLongLong() == 2 && !subtitle.isEmpty()
               && subtitle.last().at(0).toLongLong() == 1;
    }));
    // The change signal and the selected flag in the track list are separate reports, so the list
    // gets a wait of its own.
    ASSERT_TRUE(waitUntil([&] {
        const auto selected = player->tracks().selected(MpvTrack::Type::audio);
        return selected.has_value() && selected->lang == QLatin1String("jpn");
    }));
}

TEST_F(MpvPlayerTest, AddedSubtitlesAreTracksWithTheirAddressMasked)
{
    ASSERT_TRUE(openAndLoad(streamUrl(QStringLiteral("/sample.mp4"))));
    for (const QString& name : {QStringLiteral("/subs.srt"), QStringLiteral("/subs.vtt")}) {
        SCOPED_TRACE(name.toStdString());
        QSignalSpy replies(&*player, &MpvPlayer::commandReplied);
        const auto id = player->addSubtitle(fileUrl(name));
        ASSERT_TRUE(id.has_value());
        // Replies are matched by the id that addSubtitle returned, so the reply to another command
        // cannot pass for this one.
        ASSERT_TRUE(waitUntil([&] { return !replies.isEmpty() && replies.last().at(0).value<MpvCommandReply>().id == *id; }));
        EXPECT_TRUE(replies.last().at(0).value<MpvCommandReply>().ok());
    }
    // The video brings no subtitles of its own, so two added files make exactly two tracks.
    ASSERT_TRUE(waitUntil([&] { return player->tracks().sub.size() == 2; }));
    for (const MpvTrack& track : player->tracks().sub) {
        EXPECT_TRUE(track.external);
        // libmpv gives the address of an external track as its file name, and that address carries
        // the session. The mask must replace the value and leave the key readable.
        EXPECT_FALSE(track.externalFilename.contains(media->options().sessionId)) << track.externalFilename.toStdString();
        EXPECT_TRUE(track.externalFilename.contains(QStringLiteral("sid=***")));
    }
}

TEST_F(MpvPlayerTest, ASubtitleThatIsNoneOrMissingFails)
{
    ASSERT_TRUE(openAndLoad(streamUrl(QStringLiteral("/sample.mp4"))));
    for (const QString& name : {QStringLiteral("/binary.srt"), QStringLiteral("/missing.srt")}) {
        SCOPED_TRACE(name.toStdString());
        QSignalSpy errors(&*player, &MpvPlayer::errorOccurred);
        const auto id = player->addSubtitle(fileUrl(name));
        // The command is accepted even for a file that will fail, because the player learns of the
        // failure only after libmpv has tried to read it.
        ASSERT_TRUE(id.has_value());
        ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
        const auto error = errors.last().at(0).value<MpvError>();
        EXPECT_EQ(error.kind, MpvError::Kind::commandFailed);
        // The id ties the error to this subtitle, so a caller with several requests under way
        // knows which one failed.
        EXPECT_EQ(error.id, *id);
    }
    // A failed addition must leave no half-made track behind.
    EXPECT_TRUE(player->tracks().sub.isEmpty());
}

TEST_F(MpvPlayerTest, AMissingStreamAndAWrongSessionEndInAnError)
{
    QUrl wrongSession = streamUrl(QStringLiteral("/sample.mp4"));
    QUrlQuery query(wrongSession);
    // addQueryItem appends, so without the removal the address would carry the valid session next
    // to the wrong one.
    query.removeQueryItem(QStringLiteral("sid"));
    query.addQueryItem(QStringLiteral("sid"), QStringLiteral("someone-else"));
    wrongSession.setQuery(query);
    for (const QUrl& address : {streamUrl(QStringLiteral("/missing.mp4")), wrongSession}) {
        SCOPED_TRACE(address.path().toStdString());
        QSignalSpy errors(&*player, &MpvPlayer::errorOccurred);
        // Both addresses are well formed and pass open; the failure has to come from the device's
        // answer.
        ASSERT_TRUE(player->open(address).has_value());
        ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
        EXPECT_EQ(errors.last().at(0).value<MpvError>().kind, MpvError::Kind::loadFailed);
    }
}

// Bad media: each load ends in an error, none hangs (a stalled stream ends by libmpv's
// network time-out, after the few requests libmpv tries again).
struct BadMedia {
    const char* name;
    QString path;
    // Handed to the device's stall route; without a value the file is served with no stall.
    std::optional<std::size_t> stallAfter;
};

// Its name, so that the tests' names stay the same from build to build.
void PrintTo(const BadMedia& row, std::ostream* out)
{
    *out << row.name;
}

// MpvPlayerTest is not parameterized, so WithParamInterface adds GetParam while the player's
// fixture stays the base.
class MpvPlayerBadMediaTest : public MpvPlayerTest, public ::testing::WithParamInterface<BadMedia> {};

TEST_P(MpvPlayerBadMediaTest, EndsInAnError)
{
    if (GetParam().stallAfter.has_value()) {
        // Set before open, so that the very first request already stalls.
        mediaRoutes->stallStreamAfter(QFileInfo(GetParam().path).fileName().toStdString(), *GetParam().stallAfter);
        // libmpv asks again a few times, each ended by the network time-out: a short one here.
        MpvOptions options = headless();
        options.set(QStringLiteral("network-timeout"), QStringLiteral("1"));
        // Replaces the player from SetUp, which was made without the short time-out.
        player.emplace(options);
    }
    QSignalSpy errors(&*player, &MpvPlayer::errorOccurred);
    QSignalSpy loaded(&*player, &MpvPlayer::fileLoaded);
    ASSERT_TRUE(player->open(streamUrl(GetParam().path)).has_value());
    // The longer limit leaves room for several attempts that each have to time out.
    ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }, 30'000));
    EXPECT_EQ(errors.first().at(0).value<MpvError>().kind, MpvError::Kind::loadFailed);
    EXPECT_TRUE(loaded.isEmpty());
}

// The last argument turns each row's name into the test's suffix, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Media, MpvPlayerBadMediaTest,
    ::testing::Values(BadMedia {"truncated_mp4", QStringLiteral("/truncated.mp4"), std::nullopt},
        BadMedia {"empty_file", QStringLiteral("/empty.mp4"), std::nullopt},
        BadMedia {"html_page", QStringLiteral("/html.mp4"), std::nullopt},
        BadMedia {"stream_stopping_after_its_head", QStringLiteral("/stall.mp4"), std::size_t {300}}),
    [](const ::testing::TestParamInfo<BadMedia>& row) { return std::string(row.param.name); });

TEST_F(MpvPlayerTest, AnHlsListNamingALocalSegmentIsRefusedUnread)
{
    const QString canary = mediaDir() + QStringLiteral("/hls_file/canary.ts");
    // Non-blocking, so that the read at the end returns at once when nothing has happened instead
    // of waiting for ever.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch is in place before the player opens the list. It fails if the canary is missing,
    // which keeps a wrong path from looking like an unread file.
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(canary).constData(), IN_OPEN | IN_ACCESS), 0);

    QSignalSpy errors(&*player, &MpvPlayer::errorOccurred);
    QSignalSpy loaded(&*player, &MpvPlayer::fileLoaded);
    ASSERT_TRUE(player->open(streamUrl(QStringLiteral("/hls_file/index.m3u8"), QString())).has_value());
    // The events are read only after the load has ended, when the list has already been dealt
    // with.
    ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
    EXPECT_TRUE(loaded.isEmpty());

    char events[4096];
    // With no event queued, a non-blocking read returns -1; any open or access of the file would
    // give a positive count.
    EXPECT_LT(read(watch, events, sizeof events), 0) << "the local segment was opened";
    close(watch);
}

TEST_F(MpvPlayerTest, AnHlsListOfTheDevicePlays)
{
    // The counterpart to the refused list: HLS itself works as long as the segments come from the
    // device.
    ASSERT_TRUE(openAndLoad(streamUrl(QStringLiteral("/hls/index.m3u8"), QString())));
    ASSERT_TRUE(waitUntil([&] { return player->duration() > 3.5; }));
    EXPECT_FALSE(requestsFor("/orvanas/media/play/U1000/hls/segment0.ts").empty());
}

TEST_F(MpvPlayerTest, CertificatesAreCheckedAgainstTheClientsAuthorities)
{
    startMediaDevice(true);
    ASSERT_TRUE(mediaAuthority != nullptr);

    // A player trusts what the shared HTTP client trusts when it is made.
    const auto foreign = TestCertificateAuthority::create();
    // The configuration is a copy of Qt's default with its authorities replaced, so only the
    // foreign one is trusted.
    QSslConfiguration foreignOnly = QSslConfiguration::defaultConfiguration();
    foreignOnly.setCaCertificates(QSslCertificate::fromData(foreign->certificatePem(), QSsl::Pem));
    NasHttpClient::setSslConfiguration(foreignOnly);
    player.emplace(headless());
    QSignalSpy errors(&*player, &MpvPlayer::errorOccurred);
    ASSERT_TRUE(player->open(streamUrl(QStringLiteral("/sample.mp4"))).has_value());
    ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors.first().at(0).value<MpvError>().kind, MpvError::Kind::loadFailed);

    QSslConfiguration configured = QSslConfiguration::defaultConfiguration();
    configured.setCaCertificates(QSslCertificate::fromData(mediaAuthority->certificatePem(), QSsl::Pem));
    NasHttpClient::setSslConfiguration(configured);
    // A new player is needed to take up the changed authorities. Device and file are the same as
    // before, so the authority is what decides between failure and success.
    player.emplace(headless());
    EXPECT_TRUE(openAndLoad(streamUrl(QStringLiteral("/sample.mp4"))));
}

TEST_F(MpvPlayerTest, OnlyNetworkAddressesAndSafeArgumentsGoOut)
{
    // Refused by open itself, as the missing value shows, so no errorOccurred has to be awaited.
    EXPECT_FALSE(player->open(QUrl(QStringLiteral("file://") + mediaDir() + QStringLiteral("/sample.mp4"))).has_value());
    EXPECT_FALSE(player->open(QUrl(QStringLiteral("data:video/mp4;base64,AAAA"))).has_value());
    EXPECT_FALSE(player->addSubtitle(QUrl(QStringLiteral("file:///etc/passwd"))).has_value());
    // The general command entry must not be a way round open and addSubtitle: the address argument
    // of loadfile and sub-add is held to the same rule.
    EXPECT_FALSE(player->command({QStringLiteral("loadfile"), QStringLiteral("/etc/passwd")}).has_value());
    EXPECT_FALSE(player->command({QStringLiteral("sub-add"), QStringLiteral("udp://127.0.0.1:9")}).has_value());
    EXPECT_FALSE(player->command({QStringLiteral("run"), QStringLiteral("/bin/true")}).has_value());
    // show-text is an ordinary command; here it is the text that gets the whole command refused.
    EXPECT_FALSE(player->command({QStringLiteral("show-text"), QStringLiteral("a\nb")}).has_value());
    // A NUL would end the C string that libmpv receives, so the rest of the text would be lost.
    EXPECT_FALSE(player->command({QStringLiteral("show-text"), QString(QChar(u'\0'))}).has_value());
    EXPECT_FALSE(player->command({}).has_value());
    // The options that guard the connection stay out of reach after creation too, not just while
    // the options are being put together.
    EXPECT_FALSE(player->setProperty(QStringLiteral("tls-verify"), QStringLiteral("no")));
    EXPECT_FALSE(player->setProperty(QStringLiteral("demuxer-lavf-o"), QStringLiteral("protocol_whitelist=[file]")));
    EXPECT_FALSE(player->setProperty(QStringLiteral("title"), QStringLiteral("a\rb")));
    // Shows that setProperty refuses by name and text and does not simply turn everything down.
    EXPECT_TRUE(player->setProperty(QStringLiteral("volume"), 40.0));
}

TEST_F(MpvPlayerTest, NoSessionReachesTheLog)
{
    QSignalSpy lines(&*player, &MpvPlayer::logLine);
    ASSERT_TRUE(openAndLoad(streamUrl(QStringLiteral("/sample.mp4"))));
    QSignalSpy errors(&*player, &MpvPlayer::errorOccurred);
    ASSERT_TRUE(player->open(streamUrl(QStringLiteral("/missing.mp4"))).has_value());
    ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
    player->addSubtitle(fileUrl(QStringLiteral("/missing.srt")));
    // Two errors are expected, one from the missing stream and one from the missing subtitle, so
    // both failures have happened before the log is judged.
    ASSERT_TRUE(waitUntil([&] { return errors.size() >= 2; }));
    ASSERT_FALSE(lines.isEmpty()) << "libmpv logs its failures";
    // Ending the player and then the worker before the log is read means that lines written while
    // closing are covered as well.
    player.reset();

    endWorker();
    const QString logged = loggedText();
    // Without this line an empty log would pass the two checks below.
    ASSERT_TRUE(logged.contains(QStringLiteral("MpvPlayer: open"))) << "the player's own lines are in the log";
    EXPECT_FALSE(logged.contains(media->options().sessionId));
    EXPECT_FALSE(logged.contains(QStringLiteral("nas=") + media->options().serial));
}

TEST_F(MpvPlayerTest, ACommandReplyIsAwaitedWithinItsBound)
{
    ASSERT_TRUE(openAndLoad(streamUrl(QStringLiteral("/sample.mp4"))));
    const MpvCommandReply reply = await(player->commandReply({QStringLiteral("seek"), QStringLiteral("2"),
        QStringLiteral("absolute")}, std::chrono::seconds(10)));
    EXPECT_TRUE(reply.ok()) << reply.errorText.toStdString();
    // A forbidden command still yields a reply, with its own error value, so a caller that awaits
    // it needs no separate path for refusals.
    const MpvCommandReply refused = await(player->commandReply({QStringLiteral("run"), QStringLiteral("x")},
        std::chrono::seconds(1)));
    EXPECT_EQ(refused.error, MpvCommandReply::refused);
}

} // namespace
