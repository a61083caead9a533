// The stream check of the streaming service: a HEAD request of the user's double-slashed path,
// its status as the answer, and failures as values within the silence bound.
#include "nas_sdk/api/media/nas_media.h"

#include "tests/support/network_test_support.h"

namespace {

using namespace network_test;

// Checks that a stream check turns the device's HTTP status into a plain value and reserves
// failures for calls that got no status. The fixture answers HEAD requests below the play path
// with a chosen status. The tests then cover an answered check, one that stays silent until the
// fake clock passes its bound, and a path refused before sending.
class MediaCheckTest : public NetworkTest {
protected:
    void answerCheck(int status)
    {
        device.addRoute(HttpMethod::head, PathPattern::under(FakeDevice::apiPath("/media/play")),
            [status](const DeviceRequest&) { return DeviceAnswer {status, {}, "text/plain", std::string()}; },
            RouteOptions {RouteAccess::open});
    }
};

TEST_F(MediaCheckTest, TheStatusOfAHeadRequest)
{
    // 410 is an HTTP error, yet the result is ok and holds the number: judging the status is left
    // to the caller.
    answerCheck(410);
    const auto result = await(NasMedia::checkStream(QStringLiteral("U1000"), QStringLiteral("/Movies/a #1.mkv"),
        std::chrono::seconds(5)));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), 410);
    const auto requests = device.requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].method, "HEAD");
    // The second slash is the item path's own, kept after the user's segment. The `#` and the
    // space are still part of the path, so they were escaped on the wire.
    EXPECT_EQ(requests[0].path, "/orvanas/media/play/U1000//Movies/a #1.mkv");
    EXPECT_EQ(requests[0].queryValue("caps"), std::optional<std::string>("demin10X"));
    EXPECT_EQ(requests[0].queryValue("ffmode"), std::optional<std::string>("3"));
}

TEST_F(MediaCheckTest, NoAnswerWithinTheBoundIsAFailure)
{
    answerCheck(200);
    device.misbehave(PathPattern::under(FakeDevice::apiPath("/media/play")), Misbehaviour::hangUntilStopped());
    std::optional<Result<int, NasPlayFailure>> result;
    // Declared after `result` and so destroyed before it. The callback is bound to this object and
    // cannot write into a `result` that no longer exists.
    const QObject context;
    // Connected instead of awaited, because the test has to move the clock while the call is still
    // pending.
    QCoro::connect(NasMedia::checkStream(QStringLiteral("U1000"), QStringLiteral("/a.mkv"), std::chrono::seconds(3)), &context,
        [&result](Result<int, NasPlayFailure> value) { result.emplace(std::move(value)); });
    // The clock may move only once the request has reached the device; otherwise the test would
    // not show a silent device.
    ASSERT_TRUE(QTest::qWaitFor([this] { return device.requestCount() == 1; }, 10'000));
    clock.advance(std::chrono::seconds(3));
    ASSERT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 10'000));
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error().kind, NasPlayFailure::Kind::transport);
    device.behave();
}

TEST_F(MediaCheckTest, APathLeavingTheServiceIsNotSent)
{
    const auto result = await(NasMedia::checkStream(QStringLiteral("U1000"), QStringLiteral("/../fs/file/a"),
        std::chrono::seconds(5)));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, NasPlayFailure::Kind::unsafePath);
    EXPECT_EQ(device.requestCount(), 0U);
}

} // namespace
