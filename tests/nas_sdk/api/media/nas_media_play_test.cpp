// The streaming service: play information read from the whole body, the transcoding release
// read as bytes, failures as values, and item paths that cannot leave the service.
#include "nas_sdk/api/media/nas_media.h"

#include "tests/support/network_test_support.h"

#include <QTcpServer>

namespace {

using namespace network_test;

// Covers the two GET calls of the streaming service, which treat their answers differently. Play
// information is parsed into qualities, and a transport failure there yields an ok result with an
// empty list. Stopping returns the bytes unparsed, takes its status from the HTTP code and reports
// a transport failure as an error. Both check the item path before sending, which the tests
// confirm by the device's request count. Tests either register an answer with `answerPlay` or
// point the client at a closed port with `refuseConnections`.
const QString playPath = QStringLiteral("U1000/Movies/a.mp4/index.list");
const QString stopPath = QStringLiteral("U1000/Movies/a.mp4/index.stop");

class MediaPlayTest : public NetworkTest {
protected:
    // The route covers everything below the play path, so one answer serves both `index.list` and
    // `index.stop`. The handler owns a copy of the answer, since it outlives this call.
    void answerPlay(DeviceAnswer answer)
    {
        device.addRoute(HttpMethod::get, PathPattern::under(FakeDevice::apiPath("/media/play")),
            [answer](const DeviceRequest&) { return answer; }, RouteOptions {RouteAccess::open});
    }

    static DeviceAnswer jsonBody(const Json& body) { return DeviceAnswer {200, {}, "application/json", body.dump()}; }

    void refuseConnections()
    {
        const quint16 port = closedPort();
        ASSERT_NE(port, 0);
        serverManager->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    }
};

TEST_F(MediaPlayTest, PlayInfoIsReadFromTheWholeBody)
{
    // Mixes usable and unusable entries. A quality is a member whose value is an array, with its
    // address in second place: `note` holds a number and is skipped, the bare 4 is no object, and
    // the third string of `0P` is ignored. That leaves two qualities.
    answerPlay(jsonBody(Json {{"plist", Json::array({Json {{"1080P", Json::array({"src", "quality=1080"})}, {"note", 5}}, 4,
                                              Json {{"0P", Json::array({"src", "quality=0", "extra"})}}})},
        {"info", Json {{"base", Json::object()}}}}));

    const auto result = await(NasMedia::getPlayInfo(playPath));

    ASSERT_TRUE(result.ok());
    const QList<SdkPlayItemInfo>& qualities = result.value().plist();
    ASSERT_EQ(qualities.size(), 2);
    EXPECT_EQ(qualities[0].title(), QStringLiteral("1080P"));
    EXPECT_EQ(qualities[0].url(), QStringLiteral("quality=1080"));
    EXPECT_EQ(qualities[1].title(), QStringLiteral("0P"));
    EXPECT_EQ(qualities[1].url(), QStringLiteral("quality=0"));
}

TEST_F(MediaPlayTest, PlayInfoWithAQualityWithoutAddressFails)
{
    // An array of one string has no second element to serve as address. Here the whole answer
    // fails, whereas entries that are not qualities at all are merely skipped.
    answerPlay(jsonBody(Json {{"plist", Json::array({Json {{"720P", Json::array({"src"})}}})}}));

    const auto result = await(NasMedia::getPlayInfo(playPath));

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, NasPlayFailure::Kind::badAnswer);
}

TEST_F(MediaPlayTest, PlayInfoOfATransportFailureHasNoQualities)
{
    refuseConnections();

    const auto result = await(NasMedia::getPlayInfo(playPath));

    // Callers cannot tell an unreachable device from a film without qualities by `ok()`; both give
    // an empty list.
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value().plist().isEmpty());
}

TEST_F(MediaPlayTest, StopReportsTheHttpStatusAndKeepsTheBytes)
{
    struct Case {
        const char* name;
        DeviceAnswer answer;
        bool status;
        QByteArray data;
    };
    // The JSON row is the telling one: its body says `status` false, but the HTTP code is 200, so
    // the result is true. The 404 and 500 rows show that error bodies are kept as well.
    const Case cases[] = {
        {"200 text", DeviceAnswer {200, {}, "text/plain", "stopped"}, true, "stopped"},
        {"200 json", jsonBody(Json {{"status", false}, {"msg", "x"}}), true, R"({"status":false,"msg":"x"})"},
        {"200 empty", DeviceAnswer {200, {}, "text/plain", ""}, true, ""},
        {"404", DeviceAnswer {404, {}, "text/html", "<h1>no</h1>"}, false, "<h1>no</h1>"},
        {"500 envelope", DeviceEnvelope::failure("MSG_INTERNAL_ERR", 500), false,
            R"({"status":false,"msg":"MSG_INTERNAL_ERR","data":{}})"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        answerPlay(testCase.answer);

        const auto result = await(NasMedia::stop(stopPath));

        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value().status, testCase.status);
        // Stays empty even for the rows whose body carries a `msg`, because the body is not read
        // as an envelope.
        EXPECT_EQ(result.value().msg, QString());
        EXPECT_EQ(result.value().data, testCase.data);
    }
}

TEST_F(MediaPlayTest, StopOfATransportFailureFails)
{
    refuseConnections();

    const auto result = await(NasMedia::stop(stopPath));

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, NasPlayFailure::Kind::transport);
    EXPECT_EQ(result.error().error, NasError::networkError);
}

TEST_F(MediaPlayTest, ItemPathsThatClimbOutOfTheServiceAreNeverSent)
{
    // With a route in place, a request that did go out would be answered, so the refusals below
    // come from the path and not from a missing answer.
    answerPlay(jsonBody(Json::object()));
    // The second path climbs three levels from a depth of two and so ends above the play path. The
    // third climbs nowhere: a single `.` segment is refused too.
    const QString climbing[] = {
        QStringLiteral("../../fs/rm/index.list"),
        QStringLiteral("U1000/Movies/../../../misc/nasReboot"),
        QStringLiteral("U1000/./a.mp4/index.list"),
        QStringLiteral(".."),
    };
    for (const QString& path : climbing) {
        SCOPED_TRACE(path.toStdString());

        const auto info = await(NasMedia::getPlayInfo(path));
        const auto stopped = await(NasMedia::stop(path));

        ASSERT_FALSE(info.ok());
        EXPECT_EQ(info.error().kind, NasPlayFailure::Kind::unsafePath);
        ASSERT_FALSE(stopped.ok());
        EXPECT_EQ(stopped.error().kind, NasPlayFailure::Kind::unsafePath);
    }
    EXPECT_EQ(device.requestCount(), 0U);
}

TEST_F(MediaPlayTest, QueryAndFragmentMarksStayInsideThePath)
{
    answerPlay(jsonBody(Json::object()));
    // Here `%2e%2e` is literal text and `..a` merely begins with dots. Neither is a dot segment,
    // so the path must be sent and arrive unchanged.
    const std::string item = "U1000/Films/a?ffmode=9&sid=x#frag/%2e%2e/..a/index.list";

    const auto result = await(NasMedia::getPlayInfo(QString::fromStdString(item)));

    ASSERT_TRUE(result.ok());
    const auto received = device.requests();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received.front().path, "/orvanas/media/play/" + item);
    // Only the call's own entries are present: the item's `ffmode=9` did not replace the 3, and
    // its `sid` did not become an entry.
    EXPECT_EQ(received.front().query, (RecordedRequest::Pairs {{"caps", "demin10X"}, {"ffmode", "3"}}));
}

} // namespace
