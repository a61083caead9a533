// Which requests carry the session (`sid`, `nas`) and where it comes from.
#include "tests/support/network_test_support.h"

#include "nas_sdk/network/cookie_manager.h"

namespace {

using namespace network_test;

enum class Target {
    device,                // a path below the device's current address
    deviceAbsolute,        // the device's own address, given whole
    portalAbsolute,        // the configured portal, given whole
    cloudAbsolute,         // the configured cloud service, given whole
    strangerAbsolute,      // another server, given whole
    strangerAsCustomServer // another server named by NasOption::customServer
};

// customSerial sends a serial given by the caller. customWithoutSerial asks for custom
// authentication but names no serial, and the request then falls back to the stored session.
enum class Auth { stored, customSerial, customWithoutSerial };

// One row of the table below: what is stored, where the request goes and which session has to
// arrive. An empty sid or nas means that the parameter must be missing from the query, not that it
// is sent with an empty value.
struct SessionCase {
    const char* name;
    bool userStored;
    bool cookiesStored;
    Target target;
    Auth auth;
    bool userListsStranger; // the stranger's address is one of the stored device's interfaces
    Json query;
    std::optional<std::string> sid;
    std::optional<std::string> nas;
};

// The case's name where a test prints its parameter.
void PrintTo(const SessionCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// Each source has its own values, so a wrong result shows at once whether the user, the cookies or
// the custom serial supplied it.
const std::string userSid = "user-sid-1";
const std::string userSerial = "USER-SN-1";
const std::string cookieSid = "cookie-sid-1";
const std::string cookieSerial = "COOKIE-SN-1";
const std::string customSerial = "CUSTOM-SN-1";

// Adds one more server, the stranger, to those of NetworkTest. Whether it gets the session depends
// on how the request names it and on what the stored user lists.
class SessionQueryTest : public NetworkTest, public ::testing::WithParamInterface<SessionCase> {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        ASSERT_TRUE(stranger.start());
        // The stranger needs the echo route as well, because each case expects a successful answer
        // from whichever server it reaches, even when no session is sent.
        addOpenEchoRoute(stranger);
    }

    // Tells which server must have recorded the request. Both stranger targets share one server,
    // although one is named by a full address and the other by the request's option.
    FakeDevice& receiver(Target target)
    {
        switch (target) {
        case Target::device:
        case Target::deviceAbsolute:
            return device;
        case Target::portalAbsolute:
            return *portal;
        case Target::cloudAbsolute:
            return *cloud;
        case Target::strangerAbsolute:
        case Target::strangerAsCustomServer:
            break;
        }
        return stranger;
    }

    // The full addresses are built from apiUrl(), so they arrive as "/orvanas/echo" just like the
    // relative path. The custom server case keeps the relative path, since there the option alone
    // moves the request to the stranger.
    QString pathFor(Target target)
    {
        switch (target) {
        case Target::deviceAbsolute:
            return device.apiUrl() + QStringLiteral("/echo");
        case Target::portalAbsolute:
            return portal->apiUrl() + QStringLiteral("/echo");
        case Target::cloudAbsolute:
            return cloud->apiUrl() + QStringLiteral("/echo");
        case Target::strangerAbsolute:
            return stranger.apiUrl() + QStringLiteral("/echo");
        case Target::device:
        case Target::strangerAsCustomServer:
            break;
        }
        return QStringLiteral("/echo");
    }

    FakeDevice stranger;
};

TEST_P(SessionQueryTest, RequestCarriesTheExpectedSession)
{
    const SessionCase& testCase = GetParam();
    if (testCase.userStored) {
        SdkUserInfo user = userOf(QString::fromStdString(userSid), QString::fromStdString(userSerial));
        // Lists the stranger as an interface of the stored device. This alone turns the address
        // from one that gets no session into one that does, and the entry holds host and port
        // together.
        if (testCase.userListsStranger) {
            SdkNetworkInfo interface;
            interface.ipv4Addr = stranger.hostAndPort();
            interface.name = QStringLiteral("eth0");
            user.network.append(interface);
        }
        // The interface has to be in the user before this call, as the user is stored here.
        login(user);
    }
    if (testCase.cookiesStored) {
        ASSERT_TRUE(await(CookieManager::setCookies(Json {{"sid", cookieSid}, {"nas", cookieSerial}})));
    }

    // The order matters: withCustomAuth() adds to the option, so a custom server chosen above is
    // kept. The customWithoutSerial branch replaces the option instead and would lose that server,
    // so a row must not combine the two.
    NasOption option;
    if (testCase.target == Target::strangerAsCustomServer) {
        option = NasOption::customServer(QUrl(stranger.baseUrl()));
    }
    if (testCase.auth == Auth::customSerial) {
        option.withCustomAuth(QString::fromStdString(customSerial));
    } else if (testCase.auth == Auth::customWithoutSerial) {
        option = NasOption::customAuth();
    }

    const NasAnswer answer = fetch(requestFor(pathFor(testCase.target), testCase.query, option));

    EXPECT_EQ(answer.body["status"], true) << answer.body.dump();
    const std::vector<RecordedRequest> received = receiver(testCase.target).requests();
    // Exactly one request may arrive. This also makes the front() calls below valid, since the
    // assertion ends the test on an empty list.
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received.front().path, "/orvanas/echo");
    // Optional values are compared, so a missing parameter matches only std::nullopt and an empty
    // one would fail the case.
    EXPECT_EQ(received.front().queryValue("sid"), testCase.sid);
    EXPECT_EQ(received.front().queryValue("nas"), testCase.nas);
    // queryValue() gives a single value and could hide a second entry. The count shows that a sid
    // written by the facade is replaced and not sent beside the session's own.
    const auto sidEntries = std::count_if(received.front().query.begin(), received.front().query.end(),
        [](const auto& entry) { return entry.first == "sid"; });
    EXPECT_LE(sidEntries, 1);
}

// The rows differ in few fields, so neighbours explain each other. With custom authentication the
// stranger receives CUSTOM-SN-1 when the option names it as the custom server, but nothing when it
// is merely addressed in full. The rows copy the strings defined above while the program starts,
// so those definitions must stay ahead of this array.
const SessionCase sessionCases[] = {
    {"StoredUserSession", true, true, Target::device, Auth::stored, false, Json::object(), userSid, userSerial},
    {"CookiesWhenNoUserIsStored", false, true, Target::device, Auth::stored, false, Json::object(), cookieSid, cookieSerial},
    {"NoSessionWhenNothingIsStored", false, false, Target::device, Auth::stored, false, Json::object(), std::nullopt, std::nullopt},
    {"CustomAuthSendsItsSerialAndNoSid", true, false, Target::device, Auth::customSerial, false, Json::object(), std::nullopt, customSerial},
    {"CustomAuthWithoutSerialKeepsTheStoredSession", true, false, Target::device, Auth::customWithoutSerial, false, Json::object(), userSid, userSerial},
    {"CustomServerKeepsTheStoredSession", true, false, Target::strangerAsCustomServer, Auth::stored, false, Json::object(), userSid, userSerial},
    {"CustomServerWithCustomAuth", true, false, Target::strangerAsCustomServer, Auth::customSerial, false, Json::object(), std::nullopt, customSerial},
    {"DeviceAddressGivenWholeCarriesTheSession", true, false, Target::deviceAbsolute, Auth::stored, false, Json::object(), userSid, userSerial},
    {"PortalAddressGivenWholeCarriesTheSession", true, false, Target::portalAbsolute, Auth::stored, false, Json::object(), userSid, userSerial},
    {"CloudServiceAddressCarriesTheSession", true, false, Target::cloudAbsolute, Auth::stored, false, Json::object(), userSid, userSerial},
    {"StrangerAddressGetsNoSession", true, true, Target::strangerAbsolute, Auth::stored, false, Json::object(), std::nullopt, std::nullopt},
    {"StrangerGetsNoCustomAuthEither", true, false, Target::strangerAbsolute, Auth::customSerial, false, Json::object(), std::nullopt, std::nullopt},
    {"InterfaceOfTheStoredDeviceCarriesTheSession", true, false, Target::strangerAbsolute, Auth::stored, true, Json::object(), userSid, userSerial},
    {"SessionReplacesTheFacadesOwnEntries", true, false, Target::device, Auth::stored, false, Json {{"sid", "facade"}, {"nas", "facade"}, {"page", 1}}, userSid, userSerial},
};

INSTANTIATE_TEST_SUITE_P(Cases, SessionQueryTest, ::testing::ValuesIn(sessionCases),
    [](const ::testing::TestParamInfo<SessionCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Only the session id changes between the two logins; the serial stays SN-A. The second request
// must therefore read the stored user again, as a session kept from the first request would send
// first-sid twice.
TEST_F(NetworkTest, SessionFollowsTheStoredUserFromOneRequestToTheNext)
{
    login(userOf(QStringLiteral("first-sid"), QStringLiteral("SN-A")));
    fetch(requestFor(QStringLiteral("/echo")));
    login(userOf(QStringLiteral("second-sid"), QStringLiteral("SN-A")));
    fetch(requestFor(QStringLiteral("/echo")));

    const auto received = device.requests();
    ASSERT_EQ(received.size(), 2U);
    EXPECT_EQ(received[0].queryValue("sid"), "first-sid");
    EXPECT_EQ(received[1].queryValue("sid"), "second-sid");
}

TEST_F(NetworkTest, WithoutAKnownAddressRequestsGoToTheDefaultOrigin)
{
    // Without an address the relative path has no device to go to. The fake portal acts as the
    // default origin here, which its request count and the start of the answer's address both
    // show.
    serverManager->setAddress(std::nullopt);

    const NasAnswer answer = fetch(requestFor(QStringLiteral("/echo")));

    EXPECT_EQ(answer.body["status"], true);
    EXPECT_EQ(portal->requestCount(), 1U);
    // Comparing only as many characters as the base address has leaves the path and query out of
    // the check.
    EXPECT_EQ(answer.url.toString().left(portal->baseUrl().size()), portal->baseUrl());
}

} // namespace
