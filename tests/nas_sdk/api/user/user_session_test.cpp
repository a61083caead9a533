// Sign-out, the probe, the user record and the account lists as their callers read them.
#include "tests/nas_sdk/api/user/user_api_test_support.h"

#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/network/session_source.h"

#include <chrono>

namespace {

using namespace user_api_test;

// The route copies the data, so the answer outlives the caller's Json. It is opened, as tests that
// never call login() use it. Adding a path again makes the later data the answer, which the
// account list test needs for its second half.
void answerWith(FakeDevice& server, HttpMethod method, const std::string& path, Json data)
{
    server.addRoute(method, PathPattern::exact(path), [data](const DeviceRequest&) { return DeviceEnvelope::success(data); },
        RouteOptions {RouteAccess::open});
}

TEST_F(UserApiTest, LogoutSignsOutLocallyAndTellsTheDeviceWithTheSessionItHad)
{
    // The row gets the device's own session id and serial, and the route below keeps the default
    // access. Tests with a made-up sid open their route instead.
    login(userOf(device.options().sessionId, device.options().serial));
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/user/logout"),
        [](const DeviceRequest&) { return DeviceEnvelope::success(Json::object()); });

    const SdkDummyResponse response = await(NasUser::logout());

    EXPECT_TRUE(response.status) << response.msg.toStdString();
    // The row is already signed out when logout() returns, so finding its sid and serial in the
    // query shows that they were read before the local sign-out.
    const RecordedRequest request = onlyRequest(device);
    EXPECT_EQ(request.queryValue("sid"), device.options().sessionId.toStdString());
    EXPECT_EQ(request.queryValue("nas"), device.options().serial.toStdString());
    // A read that succeeds with an empty value means that no user is signed in. The ok() check
    // keeps a failed read from passing for that.
    const auto current = await(database().userDao().getUserInfo());
    ASSERT_TRUE(current.ok());
    EXPECT_FALSE(current.value().has_value()) << "no user row is current any more";
}

TEST_F(UserApiTest, LogoutSignsOutLocallyAlsoWhenTheDeviceIsGone)
{
    login(userOf(device.options().sessionId, device.options().serial));
    device.stop();

    const SdkDummyResponse response = await(NasUser::logout());

    // The failure of the device is still reported to the caller, but it does not undo the local
    // sign-out checked below.
    EXPECT_EQ(response.err(), NasError::networkError);
    const auto current = await(database().userDao().getUserInfo());
    ASSERT_TRUE(current.ok());
    EXPECT_FALSE(current.value().has_value());
}

TEST_F(UserApiTest, LogoutSignsOutThroughTheWorkersSessionSource)
{
    // No user row is written here, and "source-sid" differs from the device's own session id, so
    // the sid in the request can have come from the installed source alone.
    const auto source = std::make_shared<FixedSessionSource>(userOf(QStringLiteral("source-sid"), device.options().serial));
    SessionSource::install(source);
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/user/logout"),
        [](const DeviceRequest&) { return DeviceEnvelope::success(Json::object()); }, RouteOptions {RouteAccess::open});

    const SdkDummyResponse response = await(NasUser::logout());

    EXPECT_TRUE(response.status) << response.msg.toStdString();
    EXPECT_EQ(onlyRequest(device).queryValue("sid"), "source-sid");
    EXPECT_EQ(source->signOutCount(), 1);
    const auto left = await(source->currentUser());
    ASSERT_TRUE(left.ok());
    EXPECT_FALSE(left.value().has_value());
}

// A session source whose sign-out also leaves the server manager without a device, as the
// application's does once no user row is current.
class ForgettingSessionSource final : public SessionSource {
public:
    ForgettingSessionSource(SdkUserInfo user, std::shared_ptr<CountingServerManagerClient> servers)
        : user_(std::move(user))
        , servers_(std::move(servers))
    {
    }

    QCoro::Task<Result<CurrentUser, QString>> currentUser() override
    {
        // A copy is handed out, because user_ has to stay in place for later calls until signOut()
        // resets it.
        CurrentUser user = user_;
        co_return Result<CurrentUser, QString>(std::move(user));
    }
    QCoro::Task<Result<void, QString>> signOut() override
    {
        user_.reset();
        // From here on the shared server manager has no device address. A logout that looked the
        // address up after this point would miss the device.
        servers_->setAddress(std::nullopt);
        co_return Result<void, QString>();
    }

private:
    CurrentUser user_;
    std::shared_ptr<CountingServerManagerClient> servers_;
};

TEST_F(UserApiTest, LogoutReachesTheDeviceItWasSignedInOnAfterTheLocalSignOut)
{
    SessionSource::install(std::make_shared<ForgettingSessionSource>(
        userOf(QStringLiteral("device-sid"), device.options().serial), serverManager));
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/user/logout"),
        [](const DeviceRequest&) { return DeviceEnvelope::success(Json::object()); }, RouteOptions {RouteAccess::open});
    // Drops whatever the portal has received so far, so that the zero count at the end speaks for
    // the logout alone.
    portal->clearRequests();

    const SdkDummyResponse response = await(NasUser::logout());

    EXPECT_TRUE(response.status) << response.msg.toStdString();
    EXPECT_EQ(onlyRequest(device).queryValue("sid"), "device-sid");
    EXPECT_EQ(portal->requestCount(), 0U) << "the device's sign-out went to the portal";
}

TEST_F(UserApiTest, LogoutSignsOutFirstAndEndsAgainstADeviceThatNeverAnswers)
{
    login(userOf(device.options().sessionId, device.options().serial));
    device.misbehave(PathPattern::exact("/orvanas/user/logout"), Misbehaviour::hangUntilStopped());

    // The task is started but not awaited yet, which lets the test look at the database while the
    // device is still holding back its answer.
    QCoro::Task<SdkDummyResponse> signingOut = NasUser::logout();
    // Once the request has arrived, the local sign-out must already be done. Reading the row
    // earlier could catch the logout halfway.
    ASSERT_TRUE(QTest::qWaitFor([this] { return device.requestCount() == 1; }));
    const auto current = await(database().userDao().getUserInfo());
    ASSERT_TRUE(current.ok());
    EXPECT_FALSE(current.value().has_value()) << "the rows are signed out before the device answers";
    const RecordedRequest request = onlyRequest(device);
    EXPECT_EQ(request.queryValue("sid"), device.options().sessionId.toStdString()) << "the session the row had";
    EXPECT_EQ(request.queryValue("nas"), device.options().serial.toStdString());

    // Moving the manual clock by the whole timeout ends the hanging request without a real wait.
    clock.advance(NasUser::logoutTimeout);
    const SdkDummyResponse response = await(std::move(signingOut));
    EXPECT_FALSE(response.status);
    EXPECT_EQ(response.err(), NasError::networkError);
}

TEST_F(UserApiTest, IsHomeNasGivesTheHttpAnswerWithTheTimeInMicroseconds)
{
    // Makes the expected time recognisable: the clock then stands at 1704067201234 ms, which is
    // 1704067201234000 in microseconds.
    clock.advance(std::chrono::milliseconds(1234));
    device.misbehave(PathPattern::exact("/orvanas/user/isHomeNas"),
        Misbehaviour::statusAnswer(503, R"({"status":false,"msg":"MSG_INTERNAL_ERR","data":{}})"));

    const NasAnswer answer = await(NasUser::isHomeNas(device.apiUrl()));

    // An error status is an ordinary answer for this probe: status and body reach the caller
    // unchanged instead of turning into a NasError.
    EXPECT_EQ(answer.httpStatus, 503);
    EXPECT_EQ(answer.body["msg"], "MSG_INTERNAL_ERR");
    EXPECT_EQ(onlyRequest(device).queryValue("t"), "1704067201234000");
}

TEST_F(UserApiTest, GetInfoReadsDataThatIsNoObjectAsAnEmptyRecord)
{
    answerWith(device, HttpMethod::get, "/orvanas/user/getInfo", Json::array({1, 2}));

    const auto response = await(NasUser::getInfo());

    EXPECT_TRUE(response.status);
    // Comparing with the record of an empty object covers all compared fields at once. The answer
    // still counts as successful.
    EXPECT_EQ(response.data, SdkUserInfo::fromJson(Json::object()));
}

TEST_F(UserApiTest, GetInfoReadsTheUserRecord)
{
    answerWith(device, HttpMethod::get, "/orvanas/user/getInfo", Json {{"nas_sn", "SN7"}, {"is_admin", true}});

    const auto response = await(NasUser::getInfo(device.apiUrl()));

    EXPECT_EQ(response.data.nasSN, QStringLiteral("SN7"));
    EXPECT_TRUE(response.data.isAdmin);
}

TEST_F(UserApiTest, AccountListMapsEveryElementAndANonListToNone)
{
    // The 5 is no account object, yet it keeps its place in the list and becomes an account with
    // an empty name. Two elements in give two out.
    answerWith(device, HttpMethod::get, "/orvanas/user/getUserList", Json::array({Json {{"user_name", "bob"}}, 5}));
    const auto listed = await(NasUser::getUserList());
    ASSERT_EQ(listed.data.size(), 2);
    EXPECT_EQ(listed.data.at(0).userName(), QStringLiteral("bob"));
    EXPECT_EQ(listed.data.at(1).userName(), QString());

    // A single account object in place of the list is not wrapped into a list of one: the result
    // is empty.
    answerWith(device, HttpMethod::get, "/orvanas/user/getUserList", Json {{"user_name", "bob"}});
    EXPECT_TRUE(await(NasUser::getUserList()).data.isEmpty());
}

TEST_F(UserApiTest, TerminalListIsAPagedList)
{
    answerWith(device, HttpMethod::get, "/orvanas/user/getTerminalList",
        Json {{"total", 1}, {"list", Json::array({Json {{"name", "Pixel"}, {"absolute_path", "/dcim/Pixel"}}})}});

    const auto response = await(NasUser::getTerminalList());

    EXPECT_EQ(response.data.total(), 1);
    // Asserted rather than expected, since at(0) below needs an element.
    ASSERT_EQ(response.data.list().size(), 1);
    EXPECT_EQ(response.data.list().at(0).absolutePath(), QStringLiteral("/dcim/Pixel"));
}

TEST_F(UserApiTest, UploadPhotoSendsTheImageBytesAsOctets)
{
    // The length is given because the data holds a zero byte, at which a plain C string would end:
    // 8 bytes before it, the zero itself and 0xff make 10.
    const QByteArray image("\x89PNG\r\n\x1a\n\x00\xff", 10);

    (void)await(NasUser::uploadPhoto(image));

    const RecordedRequest request = onlyRequest(device);
    EXPECT_EQ(request.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(request.body, image.toStdString());
}

TEST_F(UserApiTest, AddUserMapsItsAnswer)
{
    answerWith(device, HttpMethod::post, "/orvanas/user/addUser", Json {{"msg", "ok"}, {"display_phone_name", "Bob"}});

    const auto response = await(NasUser::addUser(QStringLiteral("s1"), {}, {.username = QStringLiteral("bob")}));

    // The name comes from the answer's data, not from the "bob" that was sent.
    EXPECT_EQ(response.data.display_phone_name(), QStringLiteral("Bob"));
}

} // namespace
