// The m3u8 merge service: a plain client at the root of the device's address, the session in
// the query, answers without the envelope, and every unreadable answer raised.
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/aria2/m3u8_client.h"
#include "nas_sdk/api/aria2/nas_m3u8.h"
#include "nas_sdk/api/aria2/nas_m3u8_error.h"

#include <optional>
#include <string>
#include <variant>

namespace {

using namespace network_test;

// Has no "/orvanas" prefix, unlike the paths of the enveloped calls.
const std::string mergePath = "/hlsvod/merge";

// The task's value, or the NasM3u8Error it raised.
template <class T>
QCoro::Task<std::variant<T, NasM3u8Error>> caught(QCoro::Task<T> task)
{
    // The co_await has to be inside the try, since an exception raised in the task is rethrown at
    // that point. Other exception types are not caught and pass on to whoever awaits.
    try {
        T value = co_await std::move(task);
        co_return value;
    } catch (const NasM3u8Error& error) {
        co_return error;
    }
}

// The boolean answer, none when the call raised.
std::optional<bool> answerOf(const std::variant<bool, NasM3u8Error>& outcome)
{
    const bool* answer = std::get_if<bool>(&outcome);
    // An empty optional equals neither true nor false, so a test expecting false still fails when
    // the call raised instead of answering.
    return answer != nullptr ? std::optional<bool>(*answer) : std::nullopt;
}

class M3u8Test : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        login(userOf(QStringLiteral("m3u8-sid-1"), QStringLiteral("M3U8-SN-1")));
    }

    // Takes the server as a parameter because one test needs the route on the portal instead of
    // the device.
    static void answerWith(FakeDevice& server, DeviceAnswer answer)
    {
        server.addRoute(HttpMethod::post, PathPattern::exact(mergePath), [answer](const DeviceRequest&) { return answer; },
            RouteOptions {RouteAccess::open});
    }
    void answerWith(DeviceAnswer answer) { answerWith(device, std::move(answer)); }
    // Sends the JSON as the whole body, with no envelope around it.
    void answerWith(const Json& body) { answerWith(DeviceAnswer {.body = body.dump()}); }

    static std::variant<bool, NasM3u8Error> start()
    {
        // The destination is passed in with its slashes already written as %2F, which lets the
        // body check below notice any further encoding.
        return await(caught(NasM3u8::setM3u8Status(QStringLiteral("start"), QStringLiteral("https://cdn.example/a.m3u8"),
            QStringLiteral("disk0%2Fvideo%2Fa.mp4"))));
    }
};

TEST_F(M3u8Test, PostsToTheRootWithTheSessionAsItsOnlyQuery)
{
    answerWith(Json {{"status", "success"}});

    EXPECT_EQ(answerOf(start()), true);

    const auto received = device.requests();
    ASSERT_EQ(received.size(), 1U);
    const RecordedRequest& request = received.front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, mergePath);
    // The full list is compared, so any entry besides sid and nas would fail.
    EXPECT_EQ(request.query, (RecordedRequest::Pairs {{"sid", "m3u8-sid-1"}, {"nas", "M3U8-SN-1"}}));
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // %2F arrives as it was given, neither decoded to "/" nor encoded again to %252F. The order of
    // the keys is part of the check.
    EXPECT_EQ(request.body, R"({"action":"start","source":"https://cdn.example/a.m3u8","dest":"disk0%2Fvideo%2Fa.mp4"})");
}

TEST_F(M3u8Test, RemoveClearsOneState)
{
    answerWith(Json {{"status", "success"}});

    EXPECT_TRUE(await(NasM3u8::remove(QStringLiteral("done"))));

    const auto received = device.requests();
    ASSERT_EQ(received.size(), 1U);
    // The method is named remove, but the action on the wire is "clear", limited to the given
    // status.
    EXPECT_EQ(received.front().body, R"({"action":"clear","status":"done"})");
}

TEST_F(M3u8Test, OnlySuccessIsTrue)
{
    struct Case {
        const char* name;
        DeviceAnswer answer;
    };
    // None of these raise. Another status, a missing one, a list, plain text and an empty body all
    // count as a plain "no". The list row holds a success inside it, which must not be found.
    const Case cases[] = {
        {"OtherStatus", DeviceAnswer {.body = R"({"status":"fail"})"}},
        {"NoStatus", DeviceAnswer {.body = "{}"}},
        {"List", DeviceAnswer {.body = R"([{"status":"success"}])"}},
        {"Text", DeviceAnswer {.contentType = "text/plain", .body = "success"}},
        {"Empty", DeviceAnswer {.contentType = "text/plain", .body = ""}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Registers the same path again on each pass, so the loop depends on the newest answer
        // being the one served.
        answerWith(entry.answer);
        EXPECT_EQ(answerOf(start()), false);
    }
}

TEST_F(M3u8Test, AnythingButAReadableTwoHundredIsRaised)
{
    struct Case {
        const char* name;
        DeviceAnswer answer;
        NasM3u8Error::Kind kind;
        std::optional<int> httpStatus;
    };
    // The 500 row carries a success body on purpose: the HTTP status decides before the body is
    // looked at. The last row has JSON cut off after the colon. Its HTTP exchange was fine, so the
    // error is undecodable and carries no status code.
    const Case cases[] = {
        {"ServerError", DeviceAnswer {.status = 500, .body = R"({"status":"success"})"}, NasM3u8Error::Kind::httpStatus,
            500},
        {"NotFound", DeviceAnswer {.status = 404, .body = "{}"}, NasM3u8Error::Kind::httpStatus, 404},
        {"NotModified", DeviceAnswer {.status = 304, .body = ""}, NasM3u8Error::Kind::httpStatus, 304},
        {"BrokenJson", DeviceAnswer {.body = R"({"status":)"}, NasM3u8Error::Kind::undecodable, std::nullopt},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        answerWith(entry.answer);
        const auto outcome = start();
        // Must be an ASSERT, because std::get on the other alternative would throw in the lines
        // below.
        ASSERT_TRUE(std::holds_alternative<NasM3u8Error>(outcome));
        EXPECT_EQ(std::get<NasM3u8Error>(outcome).kind(), entry.kind);
        EXPECT_EQ(std::get<NasM3u8Error>(outcome).httpStatus(), entry.httpStatus);
    }
}

TEST_F(M3u8Test, TransportFailureIsRaised)
{
    device.stop();

    const auto outcome = start();

    ASSERT_TRUE(std::holds_alternative<NasM3u8Error>(outcome));
    EXPECT_EQ(std::get<NasM3u8Error>(outcome).kind(), NasM3u8Error::Kind::transport);
    // The session travels in the query, so an error text quoting the full address would give it
    // away.
    EXPECT_EQ(std::string(std::get<NasM3u8Error>(outcome).what()).find("m3u8-sid-1"), std::string::npos);
}

TEST_F(M3u8Test, ListIsTheWholeAnswer)
{
    // The results lie at the top level beside the status, not under a "data" key, and both are
    // read from the same object.
    answerWith(Json {{"status", "success"},
        {"results", {{{"source", "s1"}, {"dest", "disk0%2Fa.mp4"}, {"status", "start"}, {"hadcount", 3}, {"totalcount", 12}}}}});

    const auto outcome = await(caught(NasM3u8::getSdkM3u8List()));

    ASSERT_TRUE(std::holds_alternative<SdkM3u8Data>(outcome));
    const SdkM3u8Data& list = std::get<SdkM3u8Data>(outcome);
    EXPECT_TRUE(list.isSuccess());
    ASSERT_EQ(list.results().size(), 1);
    EXPECT_EQ(list.results()[0].dest(), u"disk0%2Fa.mp4");
    EXPECT_EQ(list.results()[0].hadcount(), 3);
    EXPECT_EQ(device.requests().front().body, R"({"action":"all"})");
}

TEST_F(M3u8Test, ListWithATaskThatIsNoMapIsRaised)
{
    // The 7 spoils the whole list: the readable first task is not returned on its own. This is
    // stricter than createTasks, which drops such elements.
    answerWith(Json {{"status", "success"}, {"results", {Json {{"source", "s1"}}, 7}}});

    const auto outcome = await(caught(NasM3u8::getSdkM3u8List()));

    ASSERT_TRUE(std::holds_alternative<NasM3u8Error>(outcome));
    EXPECT_EQ(std::get<NasM3u8Error>(outcome).kind(), NasM3u8Error::Kind::undecodable);
}

TEST_F(M3u8Test, ListOfAnotherShapeIsAnEmptyRecord)
{
    // Valid JSON that is not a map gives an empty record and no error. Only an unreadable element
    // inside "results" raises, as the test above shows.
    answerWith(Json::array({1}));

    const auto outcome = await(caught(NasM3u8::getSdkM3u8List()));

    ASSERT_TRUE(std::holds_alternative<SdkM3u8Data>(outcome));
    EXPECT_EQ(std::get<SdkM3u8Data>(outcome).status(), u"");
    EXPECT_TRUE(std::get<SdkM3u8Data>(outcome).results().isEmpty());
}

TEST_F(M3u8Test, WithoutADeviceAddressItGoesToTheDefaultOrigin)
{
    serverManager->setAddress(std::nullopt);
    // The merge route is set on the portal alone, so the success below can only have come from
    // there.
    answerWith(*portal, DeviceAnswer {.body = R"({"status":"success"})"});

    EXPECT_EQ(answerOf(start()), true);

    EXPECT_EQ(device.requestCount(), 0U);
    const auto received = portal->requests();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received.front().path, mergePath);
    // The session goes along to the default origin just as it would to the device.
    EXPECT_EQ(received.front().queryValue("sid"), "m3u8-sid-1");
}

TEST_F(M3u8Test, WithoutAUserTheSessionIsEmpty)
{
    // Undoes the login made in SetUp(). It is asserted because a user left behind would make the
    // query check below meaningless.
    ASSERT_TRUE(await(database().userDao().logout()).ok());
    answerWith(Json {{"status", "success"}});

    start();

    const auto received = device.requests();
    ASSERT_EQ(received.size(), 1U);
    // Both keys are still sent with empty values; they are not left out of the query.
    EXPECT_EQ(received.front().query, (RecordedRequest::Pairs {{"sid", ""}, {"nas", ""}}));
}

TEST_F(M3u8Test, SessionValuesCannotAddQueryEntries)
{
    // Replaces the user from SetUp() with one whose session and serial contain query delimiters.
    // Pasted in raw, "a&b=c" would split into a sid of "a" and an extra entry b=c, and the # would
    // cut the serial short.
    login(userOf(QStringLiteral("a&b=c"), QStringLiteral("SN#1")));
    answerWith(Json {{"status", "success"}});

    start();

    const auto received = device.requests();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received.front().path, mergePath);
    EXPECT_EQ(received.front().query, (RecordedRequest::Pairs {{"sid", "a&b=c"}, {"nas", "SN#1"}}));
}

TEST_F(M3u8Test, StatusIsLoggedAndTheSessionIsNot)
{
    answerWith(Json {{"status", "success"}});

    start();
    endWorker();

    const QString logged = loggedText();
    EXPECT_TRUE(logged.contains(QStringLiteral("setM3u8Status m3u8data.status :success")));
    EXPECT_FALSE(logged.contains(QStringLiteral("m3u8-sid-1")));
}

TEST_F(M3u8Test, ASilentServiceEndsTheCallAfterTheSharedBound)
{
    answerWith(Json {{"status", "success"}});
    // The request is accepted but stays unanswered, so only the client's own time limit can end
    // the call.
    device.misbehave(PathPattern::exact(mergePath), Misbehaviour::hangUntilStopped());
    device.setEventsFlowWhileStopping(true);

    std::optional<std::variant<bool, NasM3u8Error>> outcome;
    // The target is passed as a parameter, not captured, because the lambda is a temporary that is
    // gone after this statement while its coroutine is still suspended. Parameters live in the
    // coroutine frame. The outcome is declared first so that it outlasts the task writing to it.
    QCoro::Task<> running = [](std::optional<std::variant<bool, NasM3u8Error>>& target) -> QCoro::Task<> {
        auto calling = caught(NasM3u8::setM3u8Status(QStringLiteral("stop"), QStringLiteral("s"), QStringLiteral("d")));
        target.emplace(co_await std::move(calling));
    }(outcome);
    // Waits in real time until the request has arrived, so the clock is moved while the call is
    // pending and not before it was sent.
    ASSERT_TRUE(QTest::qWaitFor([this] { return device.requestCount() == 1; }, 10'000));
    // Stops one millisecond short of the limit. The short real wait that follows gives a timeout
    // that fires too early the chance to show itself.
    clock.advance(NasEndpointsSettings::defaultReceiveTimeout - std::chrono::milliseconds(1));
    QTest::qWait(20);
    EXPECT_FALSE(outcome.has_value());

    // This last millisecond reaches the limit exactly, so the two steps together pin the bound
    // from both sides.
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 10'000));
    const auto* error = std::get_if<NasM3u8Error>(&*outcome);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), NasM3u8Error::Kind::transport);
    // The outcome is already set; this lets the coroutine run to its end before the locals it
    // refers to go away.
    await(std::move(running));
}

} // namespace
