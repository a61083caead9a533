/*
 * Checks the two things the tested JSON endpoints have in common: the envelope of status, msg and
 * data in that order, and the session check on sid and nas. Each test starts its own device, sends
 * a request through the shared client and compares the parsed envelope. The session cases are a
 * table run through one parameterised test, with marks replaced by the running device's values.
 * Streaming endpoints are tested apart, because they refuse with an HTTP status instead of a 200.
 */
#include "tests/support/fake_device_tests/device_client.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Json = nlohmann::ordered_json;
// Compared with keysOf() as a vector, so the same keys in another order fail too.
const std::vector<std::string> kEnvelopeKeys{"status", "msg", "data"};

TEST(FakeDeviceEnvelope, ProbeAnswersStatusTrueInTheEnvelopeKeyOrder)
{
    FakeDevice device;
    ASSERT_TRUE(device.start());
    auto client = clientFor(device);

    const auto answer = client.Get(withSession(device, "/orvanas/user/isHomeNas?t=1700000000000000"));

    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
    const auto envelope = jsonOf(answer->body);
    EXPECT_EQ(keysOf(envelope), kEnvelopeKeys);
    EXPECT_EQ(envelope["status"], true);
    EXPECT_EQ(envelope["msg"], "");
}

TEST(FakeDeviceEnvelope, UnknownPathIsRefusedWithAnEnvelope)
{
    FakeDevice device;
    ASSERT_TRUE(device.start());
    auto client = clientFor(device);

    const auto answer = client.Get(withSession(device, "/orvanas/no/such/endpoint"));

    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
    const auto envelope = jsonOf(answer->body);
    EXPECT_EQ(keysOf(envelope), kEnvelopeKeys);
    EXPECT_EQ(envelope["status"], false);
    EXPECT_EQ(envelope["msg"], "MSG_NOTFOUND");
}

struct SessionCase {
    const char* name;
    const char* query; // "$SID" and "$SN" stand for the device's own values
    // Expected value of the envelope's status; it also decides between an empty msg and the
    // refusal.
    bool accepted;
};

// The case's name where a test prints its parameter.
void PrintTo(const SessionCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class FakeDeviceSession : public testing::TestWithParam<SessionCase> {};

// Turns a case's query into a real one, so "?nas=$SN" becomes "?nas=" plus the device's serial.
// Text without marks comes back unchanged.
std::string expand(std::string text, const FakeDevice& device)
{
    const auto replace = [&text](const std::string& mark, const std::string& value) {
        // The search goes on behind the inserted value, so a value that contains the mark itself
        // cannot make the loop run for ever.
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
            text.replace(at, mark.size(), value);
        }
    };
    replace("$SID", device.options().sessionId.toStdString());
    replace("$SN", device.options().serial.toStdString());
    return text;
}

TEST_P(FakeDeviceSession, GetInfoChecksSidAndNas)
{
    FakeDevice device;
    ASSERT_TRUE(device.start());
    auto client = clientFor(device);

    const auto answer = client.Get("/orvanas/user/getInfo" + expand(GetParam().query, device));

    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200); // the JSON endpoints refuse inside the envelope
    const auto envelope = jsonOf(answer->body);
    EXPECT_EQ(keysOf(envelope), kEnvelopeKeys);
    EXPECT_EQ(envelope["status"], GetParam().accepted);
    EXPECT_EQ(envelope["msg"], GetParam().accepted ? "" : "MSG_SID_NAS_INVALID");
}

// Besides missing, wrong and empty values, the last case sends the right session followed by
// ";%20Path=/". It must be refused, so a comparison by prefix would not do.
const SessionCase kSessionCases[] = {
    {"Both", "?sid=$SID&nas=$SN", true},
    {"BothOtherOrderAndMore", "?t=1&nas=$SN&sid=$SID", true},
    {"Nothing", "", false},
    {"SidMissing", "?nas=$SN", false},
    {"NasMissing", "?sid=$SID", false},
    {"SidWrong", "?sid=other&nas=$SN", false},
    {"NasWrong", "?sid=$SID&nas=FAKE0", false},
    {"SidEmpty", "?sid=&nas=$SN", false},
    {"SidWithCookieAttributes", "?sid=$SID;%20Path=/&nas=$SN", false},
};

INSTANTIATE_TEST_SUITE_P(Queries, FakeDeviceSession, testing::ValuesIn(kSessionCases),
    [](const testing::TestParamInfo<SessionCase>& testCase) { return std::string(testCase.param.name); });

// A plain TEST does not use the parameterised fixture of the same name and runs once; the table's
// cases are registered under "Queries/FakeDeviceSession".
TEST(FakeDeviceSession, StreamEndpointsRefuseWithAnErrorStatus)
{
    FakeDevice device;
    ASSERT_TRUE(device.start());
    writeDeviceFile(device, QStringLiteral("a.bin"), "abc");
    auto client = clientFor(device);

    const auto download = client.Get("/orvanas/fs/download/a.bin?sid=wrong&nas=x");
    // Sent with no query at all. A HEAD answer carries no body, which leaves the status as the
    // thing to check.
    const auto length = client.Head("/orvanas/fs/file/a.bin");

    ASSERT_TRUE(download);
    EXPECT_EQ(download->status, 401);
    EXPECT_EQ(jsonOf(download->body)["msg"], "MSG_SID_NAS_INVALID");
    ASSERT_TRUE(length);
    EXPECT_EQ(length->status, 401);
}

TEST(FakeDeviceSession, AddedRouteIsOneRegistration)
{
    FakeDevice device;
    // The handler does no session check of its own, yet the request without a session is refused:
    // the device checks before it calls the handler. The route is added before start().
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/fs/mkdir")),
        [](const DeviceRequest& request) { return DeviceEnvelope::success(request.request.jsonBody()->at("path")); });
    ASSERT_TRUE(device.start());
    auto client = clientFor(device);

    const auto refused = client.Post("/orvanas/fs/mkdir", R"({"path":"/x"})", "application/json");
    const auto answered = client.Post(withSession(device, "/orvanas/fs/mkdir"), R"({"path":"/x"})", "application/json");

    ASSERT_TRUE(refused);
    EXPECT_EQ(jsonOf(refused->body)["msg"], "MSG_SID_NAS_INVALID");
    ASSERT_TRUE(answered);
    EXPECT_EQ(jsonOf(answered->body), (Json{{"status", true}, {"msg", ""}, {"data", "/x"}}));
}

} // namespace
