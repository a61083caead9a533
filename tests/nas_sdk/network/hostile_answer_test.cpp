/*
 * Checks that the client ends a call with a failed response, and does not hang or keep reading,
 * when the device's answer is too deeply nested, too large, endless or too slow. The tests that
 * need a bound write it to the settings store first, then set the device's misbehaviour for the
 * echo path, and only then start the call, so that order matters. Most of them run twice, for the
 * plain path and for the dot path. The depth limit is also checked directly on AnswerBody, without
 * a device.
 */
#include "tests/support/network_test_support.h"

#include "nas_sdk/network/answer_body.h"
#include "nas_sdk/network/nas_endpoints_settings.h"
#include "nas_sdk/storage/settings_store.h"
#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/struct/sdk_object.h"
#include "nas_sdk/util/json_depth.h"

#include <ostream>
#include <string>

namespace {

using namespace network_test;

// Gives `depth` opening brackets and as many closing ones: 2 gives "[[]]", and 1000000 gives 2 MB.
std::string nestedLists(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

// The result is exactly `bytes` long, quotes and braces included. The frame takes 34 characters,
// so 4096 leaves 4062 for the filler. `bytes` must be at least 34, since the subtraction is
// unsigned and would wrap below that.
std::string envelopeOfSize(std::size_t bytes)
{
    const std::string head = R"({"status":true,"msg":"","data":")";
    const std::string tail = R"("})";
    return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
}

TEST(AnswerBodyDepthTest, NestingUpToTheLimitParsesAndDeeperIsNoJson)
{
    const QByteArray json("application/json");
    EXPECT_TRUE(AnswerBody::decode(json, QByteArray::fromStdString(nestedLists(JsonDepth::maxDepth))).is_array());
    // One level more is the smallest input past the limit, so the pair of checks pins the exact
    // boundary.
    const Json tooDeep = AnswerBody::decode(json, QByteArray::fromStdString(nestedLists(JsonDepth::maxDepth + 1)));
    EXPECT_TRUE(tooDeep.is_string()) << "read as text, like any body that is no JSON";
}

TEST_F(NetworkTest, DeeplyNestedAnswerIsAFormatFailure)
{
    // 2 MB of nested lists: once enough to overflow the stack when the parsed tree was copied.
    device.misbehave(PathPattern::under("/orvanas/echo"), Misbehaviour::statusAnswer(200, nestedLists(1000000)));

    // The call has to come back at all for the check below to run; a crash while parsing or
    // copying would end the whole test program.
    const auto response = await(NasHttp::get(QStringLiteral("/echo"), Json::object(), SdkMappers::record<SdkObject>));

    // Refused like any body that is no JSON: a failed envelope, never a parsed tree.
    EXPECT_FALSE(response.status);
}

struct SizeCase {
    const char* name;
    qint64 limit;
    std::size_t bodyBytes;
    bool dotPath;
    bool accepted;
};

// GoogleTest finds this overload by the argument's type; without it a failure would print the
// struct's raw bytes.
void PrintTo(const SizeCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class AnswerSizeTest : public NetworkTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(AnswerSizeTest, AnswerAboveTheLimitIsANetworkError)
{
    const SizeCase& testCase = GetParam();
    {
        // The inner block closes this store before the call starts. The asserts leave the test at
        // once, so no call runs with a limit that was not written.
        auto store = SettingsStore::open(settingsPath());
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::maxAnswerBytesKey, QString::number(testCase.limit)));
    }
    device.misbehave(PathPattern::under("/orvanas/echo"), Misbehaviour::statusAnswer(200, envelopeOfSize(testCase.bodyBytes)));

    const auto response = await(NasHttp::get(testCase.dotPath ? QStringLiteral("/echo/.") : QStringLiteral("/echo"),
        Json::object(), [](const Json& data) { return data; }));

    // The envelope itself says status true, so a false status here can only come from the client's
    // refusal.
    EXPECT_EQ(response.status, testCase.accepted);
    if (!testCase.accepted) {
        EXPECT_EQ(response.err(), NasError::networkError);
    }
}

// The limit is inclusive: 4096 bytes pass a limit of 4096 and 4097 do not. The dot path is tried
// far from its limit on both sides, with 4096 and 3145728 bytes against 100000.
INSTANTIATE_TEST_SUITE_P(Cases, AnswerSizeTest,
    ::testing::Values(SizeCase {"AtTheLimit", 4096, 4096, false, true},
        SizeCase {"OneByteOver", 4096, 4097, false, false},
        SizeCase {"FarOver", 4096, 3 * 1024 * 1024, false, false},
        SizeCase {"DotPathBelow", 100000, 4096, true, true},
        SizeCase {"DotPathFarOver", 100000, 3 * 1024 * 1024, true, false}),
    [](const ::testing::TestParamInfo<SizeCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Calls whose answers arrive in a way the other bounds do not see.
struct WayCase {
    const char* name;
    bool dotPath; // a path that goes its own way around Qt's client
};

void PrintTo(const WayCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ChunkedAnswerTest : public NetworkTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(ChunkedAnswerTest, IsStoppedSoonAfterTheLimit)
{
    // 33554432 bytes, so the bound checked at the end is 67108864, a sixteenth of what the device
    // is ready to send.
    constexpr qint64 limit = 32 * 1024 * 1024;
    {
        auto store = SettingsStore::open(settingsPath());
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::maxAnswerBytesKey, QString::number(limit)));
    }
    Misbehaviour chunked = Misbehaviour::chunkedWithoutLength(std::size_t {1} << 30);
    // Taken before the move below, which may leave `chunked` without its counter; the test still
    // needs it after the call.
    const auto sent = chunked.sent;
    device.misbehave(PathPattern::under("/orvanas/echo"), std::move(chunked));

    const auto response = await(NasHttp::get(GetParam().dotPath ? QStringLiteral("/echo/.") : QStringLiteral("/echo"),
        Json::object(), [](const Json& data) { return data; }));

    EXPECT_FALSE(response.status);
    EXPECT_EQ(response.err(), NasError::networkError);
    // The limit, what the connection's buffers on both sides hold on the way, and what the
    // device writes while the client closes (tens of MB on a loaded machine): far from the 1 GiB.
    EXPECT_LT(static_cast<qint64>(sent->load()), 2 * limit) << "bytes counted as they arrive";
}

INSTANTIATE_TEST_SUITE_P(Ways, ChunkedAnswerTest, ::testing::Values(WayCase {"qtClient", false}, WayCase {"dotPath", true}),
    [](const ::testing::TestParamInfo<WayCase>& caseInfo) { return std::string(caseInfo.param.name); });

class TrickleTest : public NetworkTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(TrickleTest, ACallEndsAtItsDeadlineWhileBytesStillTrickle)
{
    using namespace std::chrono_literals;
    {
        // The deadline is in milliseconds: ten steps of one second on the test's clock reach it.
        auto store = SettingsStore::open(settingsPath());
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::callDeadlineKey, QStringLiteral("10000")));
    }
    Misbehaviour trickle = Misbehaviour::trickle(envelopeOfSize(100000), 5ms);
    const auto sent = trickle.sent;
    device.misbehave(PathPattern::under("/orvanas/echo"), std::move(trickle));

    // Kept as a running task and not awaited here, because awaiting would block before the clock
    // could be moved.
    QCoro::Task<SdkResponse<Json>> running = NasHttp::get(GetParam().dotPath ? QStringLiteral("/echo/.") : QStringLiteral("/echo"),
        Json::object(), [](const Json& data) { return data; });
    // Well within the silence bound at every step, while bytes keep coming.
    for (int second = 1; second < 10; ++second) {
        // Each step waits until the counter has grown by at least three, which proves that the
        // answer is still arriving before the clock moves on. Nine steps bring the clock to 9 s,
        // one short of the deadline.
        const std::size_t before = sent->load();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sent->load() > before + 2; }));
        drainEvents();
        clock.advance(1s);
    }
    // Lets the client handle what the last step set off; otherwise a call that ended too early
    // could still look unfinished.
    drainEvents();
    EXPECT_FALSE(running.isReady()) << "a call inside its deadline goes on";

    clock.advance(1s);
    EXPECT_TRUE(QTest::qWaitFor([&running] { return running.isReady(); }, 5000)) << "the deadline ends the call";
    // Awaiting a call that never ended would hang the test, so the response is read only once it
    // is ready. The task can only be moved, not copied.
    if (running.isReady()) {
        const SdkResponse<Json> response = await(std::move(running));
        EXPECT_FALSE(response.status);
        EXPECT_EQ(response.err(), NasError::networkError);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, TrickleTest, ::testing::Values(WayCase {"qtClient", false}, WayCase {"dotPath", true}),
    [](const ::testing::TestParamInfo<WayCase>& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
