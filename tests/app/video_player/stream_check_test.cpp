// The stream check: its HEAD request, the statuses that stop a video with their texts, and the
// ends it always reaches (no network, no answer within the silence bound).
#include "tests/app/video_player/video_player_test_support.h"

#include "app/pages/video_player/stream_check.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <ostream>

namespace {

using namespace video_player_test;

// Tests the check made before a video plays, from its table of statuses to complete runs.
// textKeyOf needs only a status and a kind of player, while run sends a request and gives an
// Outcome with a kind, a status and a text. The routes decide what the device answers, or that it
// stays silent, and the test's clock is moved by hand, so a time bound is reached without waiting
// for it. stopsPlayback tells outcomes that end the video, refused and offline, from unreachable,
// which lets it go on.
struct StatusCase {
    const char* name;
    int status;
    // Key of the text shown when mpv plays the stream; empty when the status does not stop the
    // video.
    std::optional<QString> mpvKey;
    // The same for the system player. In the table it differs from mpvKey for 429 alone.
    std::optional<QString> systemKey;
};

// Its name, so that the tests' names stay the same from build to build.
void PrintTo(const StatusCase& row, std::ostream* out)
{
    *out << row.name;
}

class StreamCheckStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StreamCheckStatusTest, TheTextOfEachStatus)
{
    EXPECT_EQ(StreamCheck::textKeyOf(GetParam().status, StreamCheck::Player::mpv), GetParam().mpvKey);
    EXPECT_EQ(StreamCheck::textKeyOf(GetParam().status, StreamCheck::Player::system), GetParam().systemKey);
    // A status without a key has no text to look up, and reading an empty optional would be
    // undefined.
    if (GetParam().systemKey.has_value()) {
        EXPECT_EQ(StreamCheck::textOf(GetParam().status, StreamCheck::Player::system),
            nas_file_manager::t()[*GetParam().systemKey].text());
    }
}

// Shared by 404 and 410, for both players.
const QString notFound = QStringLiteral("mine.mediaResourceNotFound");

// An error status does not have to stop the video: 500 gives no key for either player, just like
// 200. A status added to the table needs an answer for each player, as 429 shows, which only the
// system player treats as a limit.
INSTANTIATE_TEST_SUITE_P(Statuses, StreamCheckStatusTest,
    ::testing::Values(StatusCase {"ok", 200, std::nullopt, std::nullopt},
        StatusCase {"bad_request", 400, QStringLiteral("mine.invalidRequestURL"), QStringLiteral("mine.invalidRequestURL")},
        StatusCase {"not_found", 404, notFound, notFound}, StatusCase {"gone", 410, notFound, notFound},
        StatusCase {"unsupported", 415, QStringLiteral("mine.serverTranscoderIsNotSupported"),
            QStringLiteral("mine.serverTranscoderIsNotSupported")},
        StatusCase {"too_many", 429, std::nullopt, QStringLiteral("mine.decodingCapacityHasReachedTheLimit")},
        StatusCase {"timeout", 504, QStringLiteral("mine.connectionTimeOut"), QStringLiteral("mine.connectionTimeOut")},
        StatusCase {"server_error", 500, std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<StatusCase>& row) { return std::string(row.param.name); });

class StreamCheckTest : public VideoPlayerTest {
protected:
    // The fields are filled by position, so a new order in Request has to be followed here. The
    // ten seconds are the silence bound that ASilentCheckEndsAtItsBound steps over.
    StreamCheck::Request request(const QString& path) const
    {
        return StreamCheck::Request {QStringLiteral("U1000"), QStringLiteral("U1000"), path, StreamCheck::Player::mpv,
            std::chrono::seconds(10), {}};
    }
};

TEST_F(StreamCheckTest, AHeadRequestOfTheUsersDoubleSlashedPath)
{
    const StreamCheck::Outcome outcome = await(StreamCheck::run(request(QStringLiteral("/sample.mp4"))));
    EXPECT_EQ(outcome.kind, StreamCheck::Outcome::Kind::playable);
    EXPECT_EQ(outcome.status, 200);
    // The check asks with two slashes before the file name, while the stream and the quality list
    // use one. That difference lets a test tell a check from a stream request for the same file.
    const auto heads = requestsFor("/orvanas/media/play/U1000//sample.mp4");
    ASSERT_EQ(heads.size(), 1U);
    EXPECT_EQ(heads[0].method, "HEAD");
    EXPECT_EQ(heads[0].queryValue("caps"), std::optional<std::string>("demin10X"));
    EXPECT_EQ(heads[0].queryValue("ffmode"), std::optional<std::string>("3"));
    EXPECT_EQ(heads[0].queryValue("sid"), media->options().sessionId.toStdString());
}

TEST_F(StreamCheckTest, ListedStatusesStopTheVideo)
{
    mediaRoutes->setCheckStatus("sample.mp4", 415);
    const StreamCheck::Outcome refused = await(StreamCheck::run(request(QStringLiteral("/sample.mp4"))));
    EXPECT_EQ(refused.kind, StreamCheck::Outcome::Kind::refused);
    EXPECT_TRUE(refused.stopsPlayback());
    EXPECT_EQ(refused.text, nas_file_manager::t().mine().serverTranscoderIsNotSupported());

    // No status is set for this name; the device answers 404 by itself because it has no such
    // file.
    const StreamCheck::Outcome missing = await(StreamCheck::run(request(QStringLiteral("/missing.mp4"))));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.text, nas_file_manager::t().mine().mediaResourceNotFound());

    mediaRoutes->setCheckStatus("sample.mp4", 429);
    const StreamCheck::Outcome busy = await(StreamCheck::run(request(QStringLiteral("/sample.mp4"))));
    EXPECT_EQ(busy.kind, StreamCheck::Outcome::Kind::playable) << "429 is the system player's only";
}

TEST_F(StreamCheckTest, ASilentCheckEndsAtItsBound)
{
    mediaRoutes->silenceCheck("sample.mp4");
    std::optional<StreamCheck::Outcome> outcome;
    // Declared after outcome and so destroyed before it: once the context is gone, the callback
    // can no longer write to the optional.
    const QObject context;
    QCoro::connect(StreamCheck::run(request(QStringLiteral("/sample.mp4"))), &context,
        [&outcome](StreamCheck::Outcome value) { outcome = value; });
    // The request has to reach the device before the clock moves. If the wait began only after the
    // first step, the two steps might not add up to the bound.
    ASSERT_TRUE(waitUntil([&] { return !requestsFor("/orvanas/media/play/U1000//sample.mp4").empty(); }));
    clock.advance(std::chrono::seconds(9));
    // Lets a timer that is already due run, so an end that came too early would show in the next
    // line.
    drainEvents();
    EXPECT_FALSE(outcome.has_value());
    // Together 9 + 2 = 11 seconds, just past the bound of 10.
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, 5'000));
    EXPECT_EQ(outcome->kind, StreamCheck::Outcome::Kind::unreachable);
    EXPECT_FALSE(outcome->stopsPlayback()) << "logged; playback goes on";
}

TEST_F(StreamCheckTest, WithoutNetworkNothingIsAsked)
{
    StreamCheck::Request offline = request(QStringLiteral("/sample.mp4"));
    // The network is asked about before anything is sent, so a false here ends the run with no
    // request at all.
    offline.connective = [] { return false; };
    const StreamCheck::Outcome outcome = await(StreamCheck::run(offline));
    EXPECT_EQ(outcome.kind, StreamCheck::Outcome::Kind::offline);
    EXPECT_TRUE(outcome.stopsPlayback());
    EXPECT_EQ(media->requestCount(), 0U);
}

TEST_F(StreamCheckTest, APathLeavingTheServiceIsNeverAsked)
{
    // The path is judged before anything is sent, so this has a kind of its own and is not mixed
    // up with refused, which comes from a device's status.
    const StreamCheck::Outcome outcome = await(StreamCheck::run(request(QStringLiteral("/../fs/file/a"))));
    EXPECT_EQ(outcome.kind, StreamCheck::Outcome::Kind::unsafePath);
    EXPECT_EQ(media->requestCount(), 0U);
}

} // namespace
