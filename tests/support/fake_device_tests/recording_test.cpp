/*
 * Sends requests to a running device and compares what its log kept with what went over the wire,
 * then checks the query parser on its own with a table of cases. A recorded request holds the raw
 * target and body beside their decoded forms, so tests can check either the exact bytes or the
 * meaning. Entries keep their order of arrival until the log is cleared.
 */
#include "tests/support/fake_device_tests/device_client.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Json = nlohmann::ordered_json;
using Pairs = RecordedRequest::Pairs;

TEST(FakeDeviceRecording, KeepsMethodPathQueryHeadersAndBody)
{
    FakeDevice device;
    ASSERT_TRUE(device.start());
    auto client = clientFor(device);
    // One value of each JSON kind that is easily mixed up: 0 against false, null against absent,
    // 3.0 against 3. The checks below make sure that none changes its type.
    const std::string body = R"({"pathL":["/a","/b"],"force":0,"dst_dir":null,"count_only":true,"ratio":3.0})";

    client.Post("/orvanas/fs/rm?z=1&a=%E6%96%87%23&sid=s&nas=n", {{"X-Request-Id", "42"}}, body, "application/json");

    const auto requests = device.requests();
    ASSERT_EQ(requests.size(), 1U);
    const auto& request = requests.front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/orvanas/fs/rm");
    EXPECT_EQ(request.target, "/orvanas/fs/rm?z=1&a=%E6%96%87%23&sid=s&nas=n");
    // The pairs stay in the order sent, z before a. %E6%96%87%23 is decoded to 文#, while the
    // target above keeps the escapes.
    EXPECT_EQ(request.query, (Pairs{{"z", "1"}, {"a", "文#"}, {"sid", "s"}, {"nas", "n"}}));
    // Header names are matched without regard to case.
    EXPECT_EQ(request.header("x-request-id"), "42");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // The client never sent this header, so the log must not show it.
    EXPECT_FALSE(request.header("REMOTE_ADDR").has_value());
    EXPECT_EQ(request.body, body);
    const auto json = request.jsonBody();
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(keysOf(*json), (std::vector<std::string>{"pathL", "force", "dst_dir", "count_only", "ratio"}));
    EXPECT_TRUE((*json)["force"].is_number_integer());
    EXPECT_TRUE((*json)["dst_dir"].is_null());
    EXPECT_TRUE((*json)["count_only"].is_boolean());
    EXPECT_TRUE((*json)["ratio"].is_number_float());
}

TEST(FakeDeviceRecording, KeepsRequestsInOrderUntilCleared)
{
    FakeDevice device;
    ASSERT_TRUE(device.start());
    auto client = clientFor(device);

    client.Get(withSession(device, "/orvanas/user/isHomeNas"));
    client.Head(withSession(device, "/orvanas/fs/file/x"));
    // Neither a session nor a known route is needed for a request to be recorded.
    client.Get("/elsewhere");

    const auto requests = device.requests();
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_EQ(requests[0].path, "/orvanas/user/isHomeNas");
    EXPECT_EQ(requests[1].method, "HEAD");
    EXPECT_EQ(requests[2].path, "/elsewhere");
    device.clearRequests();
    EXPECT_EQ(device.requestCount(), 0U);
}

// The name also becomes the last part of the test's name, so it must be unique and made of
// letters, digits and underscores.
struct QueryCase {
    const char* name;
    const char* target;
    Pairs query;
};

// The case's name where a test prints its parameter.
void PrintTo(const QueryCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class QueryTextParse : public testing::TestWithParam<QueryCase> {};

TEST_P(QueryTextParse, DecodesEntriesInOrder)
{
    EXPECT_EQ(QueryText::parse(GetParam().target), GetParam().query);
}

// In PlusIsBlank, '+' has to be replaced before the escapes are decoded: "a+b%2Bc" gives "a b+c".
// The other way round the decoded plus would turn into a blank too.
const QueryCase kQueryCases[] = {
    {"NoQuery", "/p", {}},
    {"EmptyQuery", "/p?", {}},
    {"RepeatedKeyKeepsBoth", "/p?a=1&a=2", {{"a", "1"}, {"a", "2"}}},
    {"PlusIsBlank", "/p?q=a+b%2Bc", {{"q", "a b+c"}}},
    {"KeyWithoutValue", "/p?flag&x=", {{"flag", ""}, {"x", ""}}},
    {"EmptyEntriesSkipped", "/p?&&a=1&", {{"a", "1"}}},
    {"EqualsInValue", "/p?a=b=c", {{"a", "b=c"}}},
    {"MalformedEscapeKept", "/p?a=%zz%4", {{"a", "%zz%4"}}},
    {"EncodedKey", "/p?%73id=1", {{"sid", "1"}}},
};

INSTANTIATE_TEST_SUITE_P(Targets, QueryTextParse, testing::ValuesIn(kQueryCases),
    [](const testing::TestParamInfo<QueryCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
