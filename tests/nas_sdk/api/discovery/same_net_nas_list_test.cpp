// The cloud service's same-network device list, against the cloud's fake device on HTTPS.
#include "tests/nas_sdk/api/discovery/loopback_responder.h"
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/discovery/device_discovery.h"
#include "nas_sdk/network/cookie_manager.h"

#include <memory>
#include <string>

namespace {

using namespace network_test;
using namespace discovery_test;

// Calls DeviceDiscovery::getSameNetNasList against the fake cloud server and checks both
// directions. On the way out, it is a single GET whose query carries whatever session is stored;
// on the way back, the "nasL" array becomes a list of device records or the call fails. Tests set
// the answer with answerWith(), fetch, and then read the response or the requests the cloud
// recorded.
const std::string kListPath = "/tools/getSameNetNasList";

// The two stored kinds differ in how the session got there: through a logged-in user, or through
// cookies set directly with no login.
enum class Session { none, storedUser, storedCookies };

struct SessionCase {
    const char* name;
    Session session;
    RecordedRequest::Pairs query;
};

// The case's name where a test prints its parameter.
void PrintTo(const SessionCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class SameNetNasListTest : public NetworkTest {
protected:
    // The cloud answers the list call with `answer` for every request.
    void answerWith(DeviceAnswer answer)
    {
        // The route is added to the cloud and not to the device, so a call sent to the wrong
        // server would not get this answer.
        cloud->addRoute(HttpMethod::get, PathPattern::exact(kListPath),
            [answer](const DeviceRequest&) { return answer; }, RouteOptions {RouteAccess::open});
    }

    SdkResponse<QList<SdkDeviceInfo>> fetchList() { return await(DeviceDiscovery::getSameNetNasList()); }

    // Keeps only requests for the list path, so other traffic to the cloud cannot disturb the
    // count.
    std::vector<RecordedRequest> listRequests() const
    {
        std::vector<RecordedRequest> matching;
        for (const RecordedRequest& request : cloud->requests()) {
            if (request.path == kListPath) {
                matching.push_back(request);
            }
        }
        return matching;
    }
};

// The parameter is mixed in here and not in the base fixture, because the plain TEST_F tests below
// have no parameter to run with.
class SameNetNasListSessionTest : public SameNetNasListTest, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(SameNetNasListSessionTest, IsOneGetToTheCloudServiceWithTheStoredSession)
{
    answerWith(DeviceEnvelope::success(Json {{"nasL", Json::array()}}));
    if (GetParam().session == Session::storedUser) {
        login(userOf(QStringLiteral("user-sid"), QStringLiteral("USER-SN")));
    } else if (GetParam().session == Session::storedCookies) {
        // Different values from the login case show which source the query was filled from.
        ASSERT_TRUE(await(CookieManager::setCookies(Json {{"sid", "cookie-sid"}, {"nas", "COOKIE-SN"}})));
    }

    const auto response = fetchList();

    EXPECT_TRUE(response.status);
    const auto requests = listRequests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests.front().method, "GET");
    // Without a session the query must be empty, with no blank sid or nas pairs. Otherwise sid
    // comes before nas.
    EXPECT_EQ(requests.front().query, GetParam().query);
    EXPECT_TRUE(requests.front().body.empty());
    EXPECT_EQ(device.requestCount(), 0U); // nothing went to the device
}

INSTANTIATE_TEST_SUITE_P(Sessions, SameNetNasListSessionTest,
    ::testing::Values(SessionCase {"none", Session::none, {}},
        SessionCase {"storedUser", Session::storedUser, {{"sid", "user-sid"}, {"nas", "USER-SN"}}},
        SessionCase {"storedCookies", Session::storedCookies, {{"sid", "cookie-sid"}, {"nas", "COOKIE-SN"}}}),
    [](const ::testing::TestParamInfo<SessionCase>& entry) { return std::string(entry.param.name); });

// The devices keep the order of the array, and the "total" beside it does not disturb the reading.
TEST_F(SameNetNasListTest, EveryElementOfTheListIsADevice)
{
    const Json first = deviceRecord("SN-1", "192.168.1.20");
    const Json second = deviceRecord("SN-2", "10.0.0.8");
    answerWith(DeviceEnvelope::success(Json {{"total", 2}, {"nasL", Json::array({first, second})}}));

    const auto response = fetchList();

    EXPECT_TRUE(response.status);
    EXPECT_EQ(response.msg, QString());
    EXPECT_EQ(response.data, (QList<SdkDeviceInfo> {SdkDeviceInfo::fromJson(first), SdkDeviceInfo::fromJson(second)}));
}

// A missing or mistyped "nasL" counts as no devices and not as an error. That holds even for a
// bare array with a valid record in it, since the list is only looked for under its key.
TEST_F(SameNetNasListTest, DataWithoutAListGivesAnEmptyList)
{
    const Json shapes[] = {
        Json::object(),
        Json {{"nasL", "SN-1"}},
        Json {{"nasL", nullptr}},
        Json::array({deviceRecord("SN-1", "192.168.1.20")}),
        Json("text"),
    };
    for (const Json& data : shapes) {
        SCOPED_TRACE(data.dump());
        answerWith(DeviceEnvelope::success(data));
        const auto response = fetchList();
        EXPECT_TRUE(response.status);
        EXPECT_TRUE(response.data.isEmpty());
    }
}

// Stricter than the list of bound cloud drives, which skips entries that are no objects: one bad
// element fails the whole call, and the valid SN-1 before it is not returned either.
TEST_F(SameNetNasListTest, AnElementThatIsNoObjectFailsTheCall)
{
    answerWith(DeviceEnvelope::success(Json {{"nasL", Json::array({deviceRecord("SN-1", "192.168.1.20"), "SN-2"})}}));

    const auto response = fetchList();

    EXPECT_FALSE(response.status);
    EXPECT_EQ(response.msg, NasHttp::dataFormatErrorCode);
    EXPECT_TRUE(response.data.isEmpty());
}

TEST_F(SameNetNasListTest, FailuresAreFailedEnvelopes)
{
    answerWith(DeviceEnvelope::failure("MSG_SID_NAS_INVALID"));
    const auto refused = fetchList();
    EXPECT_FALSE(refused.status);
    EXPECT_EQ(refused.msg, QStringLiteral("MSG_SID_NAS_INVALID"));
    EXPECT_TRUE(refused.data.isEmpty());

    // Comes last because no further answer can be had from the cloud. A refusal by the service
    // keeps its own code in msg, whereas an unreachable server is reported as networkError.
    cloud->stop();
    const auto unreachable = fetchList();
    EXPECT_FALSE(unreachable.status);
    EXPECT_EQ(unreachable.err(), NasError::networkError);
    EXPECT_TRUE(unreachable.data.isEmpty());
}

} // namespace
