// Sign-in: the session cookies of the answer, the records it maps to, the addresses a typed
// server may lead to, and the switch to another device on a client without the session.
#include "tests/nas_sdk/api/user/user_api_test_support.h"

#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/api/user/switch_login_error.h"
#include "nas_sdk/network/cookie_manager.h"

#include <QTcpServer>

#include <optional>
#include <string>

namespace {

using namespace user_api_test;

const std::string signInPath = "/orvanas/user/login";

// Answers a sign-in with the user record and the given Set-Cookie headers.
void answerSignInWith(FakeDevice& server, std::vector<std::string> setCookies, Json data)
{
    // The cookies and the data are captured by value, since the route answers long after this
    // function has returned.
    server.addRoute(HttpMethod::post, PathPattern::exact(signInPath),
        [setCookies, data](const DeviceRequest&) {
            DeviceAnswer answer = DeviceEnvelope::success(data);
            for (const std::string& cookie : setCookies) {
                // Each cookie gets a Set-Cookie header of its own, as joining them in one header
                // would make them ambiguous.
                answer.withHeader("Set-Cookie", cookie);
            }
            return answer;
        },
        RouteOptions {RouteAccess::open});
}

// The outcome of a switchLogin: its envelope, or the error it raised.
struct SwitchOutcome {
    // Both members start empty and trySwitchLogin() fills exactly one of them, so a test can tell
    // a returned envelope from a raised error.
    std::optional<SdkResponse<SdkUserInfoModel>> response;
    std::optional<SwitchLoginError> error;
};

// Turns the exception of switchLogin() into a value that a test can inspect after awaiting. Other
// exception types pass through. The "sid-from" given here must show up neither in the request's
// query nor in the log, which two of the tests below check.
QCoro::Task<SwitchOutcome> trySwitchLogin()
{
    SwitchOutcome outcome;
    try {
        QCoro::Task<SdkResponse<SdkUserInfoModel>> switching = NasUser::switchLogin(QStringLiteral("13800138000"),
            QStringLiteral("SN1"), QStringLiteral("SN2"), QStringLiteral("sid-from"), {}, QStringLiteral("SN2"));
        SdkResponse<SdkUserInfoModel> response = co_await std::move(switching);
        outcome.response = std::move(response);
    } catch (const SwitchLoginError& error) {
        outcome.error = error;
    }
    co_return outcome;
}

TEST_F(UserApiTest, SignInStoresTheSessionCookiesWithoutTheirAttributes)
{
    // The cookies arrive as "sessionid" and "serial" and are stored as "sid" and "nas". Of
    // "sess-42; Path=/; HttpOnly" just "sess-42" is kept.
    answerSignInWith(*portal, {"sessionid=sess-42; Path=/; HttpOnly", "serial=SN42; Path=/; HttpOnly"},
        Json {{"nas_sn", "SN42"}, {"uname", "U1000"}});

    const auto response = await(NasUser::login(QStringLiteral("13800138000"), QStringLiteral("dd1"), {.nasSn = QStringLiteral("SN42")}));

    ASSERT_TRUE(response.status);
    // The record is reached through a pointer, so it is checked before it is dereferenced.
    ASSERT_NE(response.data.userInfo(), nullptr);
    EXPECT_EQ(response.data.userInfo()->nasSN, QStringLiteral("SN42"));
    EXPECT_EQ(await(CookieManager::cookies()), (Json {{"sid", "sess-42"}, {"nas", "SN42"}}));
}

TEST_F(UserApiTest, SignInWithOnlyOneCookieStoresOnlyThatOne)
{
    answerSignInWith(*portal, {"serial=SN42; Path=/"}, Json::object());

    (void)await(NasUser::login(QStringLiteral("bob"), QStringLiteral("s1")));

    // The whole store is compared, so even an empty "sid" entry would fail.
    EXPECT_EQ(await(CookieManager::cookies()), (Json {{"nas", "SN42"}}));
}

TEST_F(UserApiTest, SignInAnswerWithoutCookiesEmptiesTheStoredOnes)
{
    // Old values are stored first. Without them an empty store at the end would prove nothing.
    ASSERT_TRUE(await(CookieManager::setCookies(Json {{"sid", "old"}, {"nas", "OLD"}})));
    answerSignInWith(*portal, {}, Json::object());

    (void)await(NasUser::login(QStringLiteral("bob"), QStringLiteral("s1")));

    EXPECT_EQ(await(CookieManager::cookies()), Json::object());
}

TEST_F(UserApiTest, SignInDataThatIsNoObjectIsAnError)
{
    answerSignInWith(*portal, {}, Json("not a user"));

    const auto response = await(NasUser::login(QStringLiteral("bob"), QStringLiteral("s1")));

    // The envelope stays successful, and the mismatch shows in the data instead: it turns into an
    // error whose message is the text that came in place of the record.
    EXPECT_TRUE(response.status);
    ASSERT_TRUE(response.data.isError());
    EXPECT_EQ(response.data.error()->message, QStringLiteral("not a user"));
}

TEST_F(UserApiTest, TypedServerThatIsNoBareHostIsRefusedUnsent)
{
    // Real, reachable addresses are used, so a request that slipped out would be counted below.
    // The variants add a path, a parent path, a query, a fragment or a user name to a host.
    const QString host = device.hostAndPort();
    for (const QString& server : {host + QStringLiteral("/orvanas/fs/rm?x="), host + QStringLiteral("/../fs"),
             host + QStringLiteral("?a=1"), host + QStringLiteral("#frag"), QStringLiteral("user@") + host,
             portal->hostAndPort() + QStringLiteral("/x")}) {
        SCOPED_TRACE(server.toStdString());
        const auto response = await(NasUser::login(QStringLiteral("bob"), QStringLiteral("dd1"), {.server = server}));
        EXPECT_FALSE(response.status);
        EXPECT_EQ(response.err(), NasError::parameterInvalid);
    }
    // Both servers are checked, because the last variant names the portal and the others the
    // device.
    EXPECT_EQ(device.requestCount(), 0U);
    EXPECT_EQ(portal->requestCount(), 0U);
}

TEST_F(UserApiTest, SwitchLoginCarriesNoSessionEvenWhenOneIsStored)
{
    // The row and the cookie store hold different sessions, neither of which may be picked up by
    // the switch.
    login(userOf(QStringLiteral("sid-stored"), QStringLiteral("SN-STORED")));
    ASSERT_TRUE(await(CookieManager::setCookies(Json {{"sid", "sid-cookie"}, {"nas", "SN-COOKIE"}})));
    answerSignInWith(*portal, {"sessionid=new; Path=/"}, Json {{"nas_sn", "SN2"}});

    const SwitchOutcome outcome = await(trySwitchLogin());

    ASSERT_TRUE(outcome.response.has_value());
    ASSERT_NE(outcome.response->data.userInfo(), nullptr);
    EXPECT_EQ(outcome.response->data.userInfo()->nasSN, QStringLiteral("SN2"));
    // The complete query is compared, so an added sid would fail as well as a wrong serial.
    EXPECT_EQ(onlyRequest(*portal).query, (RecordedRequest::Pairs {{"nas", "SN2"}}));
    // The answer brought "sessionid=new", yet the stored cookies are the old ones: a switch leaves
    // the current session alone.
    EXPECT_EQ(await(CookieManager::cookies()), (Json {{"sid", "sid-cookie"}, {"nas", "SN-COOKIE"}}))
        << "switching reads no cookie";
}

TEST_F(UserApiTest, SwitchLoginRaisesOnAnErrorStatus)
{
    portal->misbehave(PathPattern::exact(signInPath),
        Misbehaviour::statusAnswer(500, R"({"status":false,"msg":"MSG_INTERNAL_ERR","data":{}})"));

    const SwitchOutcome outcome = await(trySwitchLogin());

    EXPECT_FALSE(outcome.response.has_value());
    ASSERT_TRUE(outcome.error.has_value());
    // The status travels with the error. When no answer came at all, as in the next test, it is
    // empty.
    EXPECT_EQ(outcome.error->httpStatus(), 500);
}

TEST_F(UserApiTest, SwitchLoginRaisesWhenThePortalCannotBeReached)
{
    // Listening makes the system pick a free port, and closing again leaves nobody behind it, so
    // the connection is refused at once.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    writeSetting(NasEndpointsSettings::portalHostKey, QStringLiteral("127.0.0.1:") + QString::number(closedPort));

    const SwitchOutcome outcome = await(trySwitchLogin());

    EXPECT_FALSE(outcome.response.has_value());
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->httpStatus(), std::nullopt);
}

TEST_F(UserApiTest, SignInLogsCarryNoDigestCodeNorSession)
{
    // The session id sits in both the cookie and the body, so logging either of them would be
    // noticed.
    answerSignInWith(*portal, {"sessionid=sess-secret-9; Path=/", "serial=SN42; Path=/"}, Json {{"sessionid", "sess-secret-9"}});

    (void)await(NasUser::login(QStringLiteral("13800138000"), QStringLiteral("digest-secret-1"),
        {.captcha = QStringLiteral("captcha-secret-2"), .nasSn = QStringLiteral("SN42")}));
    (void)await(NasUser::login(QStringLiteral("13800138000"), {}, {.svrmode_captcha = QStringLiteral("code-secret-3")}));
    (void)await(trySwitchLogin());

    // The worker is ended after the last sign-in and before the log text is read.
    endWorker();
    const QString logged = loggedText();
    // An empty log would pass every check below, so it first has to show that the sign-ins were
    // logged.
    ASSERT_TRUE(logged.contains(QStringLiteral("login")));
    // One secret for each way in: the digest, the captcha, the code, the session answered by the
    // portal and the session handed to the switch.
    for (const char* secret : {"digest-secret-1", "captcha-secret-2", "code-secret-3", "sess-secret-9", "sid-from"}) {
        EXPECT_FALSE(logged.contains(QLatin1String(secret))) << secret;
    }
}

TEST(NasUserDigest, Md5sumIsTheDigestOfTheDigest)
{
    // The hash is applied twice, so the result differs from the plain MD5 of "abc", which starts
    // with 90015098.
    EXPECT_EQ(NasUser::md5sum(QStringLiteral("abc")), QStringLiteral("ec0405c5aef93e771cd80e0db180b88b"));
}

} // namespace
