/*
 * Checks the faults that the fake device can be told to show: late answers, hangs, cut bodies and
 * answers of the wrong kind. A test registers a misbehaviour for a path pattern, sends requests
 * through an HTTP client and looks at the client's error or at the answer it got. The rules live
 * in the device object of the fixture, so they last for one test, until their count runs out or
 * behave() withdraws them.
 */
#include "tests/support/fake_device_tests/device_client.h"

#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

const std::string kGetInfo = FakeDevice::apiPath("/user/getInfo");

class FakeDeviceMisbehaviour : public testing::Test {
protected:
    void SetUp() override
    {
        writeDeviceFile(device, QStringLiteral("a.bin"), "0123456789");
        ASSERT_TRUE(device.start());
    }

    // Makes a new client for each call, so a connection that timed out or was cut does not affect
    // the next request.
    httplib::Result getInfo()
    {
        auto client = clientFor(device);
        return client.Get(withSession(device, kGetInfo));
    }

    FakeDevice device;
};

TEST_F(FakeDeviceMisbehaviour, DelayedAnswerComesLate)
{
    device.misbehave(PathPattern::exact(kGetInfo), Misbehaviour::answerAfter(150ms));
    auto impatient = clientFor(device);
    // Zero seconds and 30,000 microseconds: 30 ms, well below the delay of 150 ms.
    impatient.set_read_timeout(0, 30'000);

    const auto timedOut = impatient.Get(withSession(device, kGetInfo));
    // Taken after the impatient request, so that the time measured belongs to the patient one
    // alone. The delay has no limit on its uses and applies to both.
    const auto started = std::chrono::steady_clock::now();
    const auto late = getInfo();

    EXPECT_EQ(timedOut.error(), httplib::Error::Read);
    ASSERT_TRUE(late);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 150ms);
    EXPECT_EQ(jsonOf(late->body)["status"], true);
}

TEST_F(FakeDeviceMisbehaviour, HangLastsUntilTheDeviceStops)
{
    device.misbehave(PathPattern::any(), Misbehaviour::hangUntilStopped());
    httplib::Error error = httplib::Error::Success;
    std::thread caller([this, &error] {
        auto client = clientFor(device);
        // Long enough that the client's own timeout does not end the request before the device
        // stops.
        client.set_read_timeout(60);
        error = client.Get(withSession(device, kGetInfo)).error();
    });
    // Stopping earlier could come before the request has arrived, and then nothing would be
    // hanging. qWaitFor also keeps Qt's events running meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([this] { return device.requestCount() == 1; }, 10'000));

    // Must come before the join, since the caller is blocked until the device lets go. The join in
    // turn makes it correct to read the error the thread wrote.
    device.stop();
    caller.join();

    EXPECT_NE(error, httplib::Error::Success);
}

TEST_F(FakeDeviceMisbehaviour, CutBodyDeclaresMoreThanItSends)
{
    // Covers a file download and a JSON answer, each with its own cut.
    device.misbehave(PathPattern::under(FakeDevice::apiPath("/fs/download")), Misbehaviour::cutBodyAfter(4));
    device.misbehave(PathPattern::exact(kGetInfo), Misbehaviour::cutBodyAfter(10));
    auto client = clientFor(device);
    std::string declared;
    std::string received;

    // The two callbacks keep the declared length and the bytes that did arrive, although the call
    // as a whole ends in an error.
    const auto download = client.Get(
        withSession(device, "/orvanas/fs/download/a.bin"),
        [&declared](const httplib::Response& response) {
            declared = response.get_header_value("Content-Length");
            return true;
        },
        [&received](const char* data, std::size_t size) {
            received.append(data, size);
            return true;
        });
    const auto info = getInfo();

    EXPECT_EQ(download.error(), httplib::Error::Read);
    EXPECT_EQ(declared, "10");
    EXPECT_EQ(received, "0123");
    EXPECT_EQ(info.error(), httplib::Error::Read);
}

TEST_F(FakeDeviceMisbehaviour, CutBodyLongerThanTheBodyStillCuts)
{
    // The file has exactly ten bytes, so this cut lets the whole body through. The device must
    // then declare 11, one more than it sends, or the client would see a complete answer.
    device.misbehave(PathPattern::under(FakeDevice::apiPath("/fs/download")), Misbehaviour::cutBodyAfter(10));
    auto client = clientFor(device);
    std::string declared;

    const auto download = client.Get(
        withSession(device, "/orvanas/fs/download/a.bin"),
        [&declared](const httplib::Response& response) {
            declared = response.get_header_value("Content-Length");
            return true;
        },
        [](const char*, std::size_t) { return true; });

    EXPECT_EQ(download.error(), httplib::Error::Read);
    EXPECT_EQ(declared, "11");
}

struct AnswerCase {
    const char* name;
    Misbehaviour misbehaviour;
    int status;
    const char* contentType;
    Json::value_t bodyKind; // discarded: not JSON at all
};

// The case's name where a test prints its parameter.
void PrintTo(const AnswerCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class FakeDeviceWrongAnswer : public FakeDeviceMisbehaviour, public testing::WithParamInterface<AnswerCase> {};

TEST_P(FakeDeviceWrongAnswer, ReplacesTheEnvelope)
{
    device.misbehave(PathPattern::exact(kGetInfo), GetParam().misbehaviour);

    const auto answer = getInfo();

    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, GetParam().status);
    EXPECT_EQ(answer->get_header_value("Content-Type"), GetParam().contentType);
    // With exceptions turned off, text that is not JSON parses to a discarded value, so HTML and
    // plain text can be compared by type like the rest.
    EXPECT_EQ(Json::parse(answer->body, nullptr, false).type(), GetParam().bodyKind);
}

// ServerError names no content type and expects application/json, the default of statusAnswer;
// BadGatewayText sets its own.
const AnswerCase kAnswerCases[] = {
    {"Html", Misbehaviour::htmlPage(), 200, "text/html; charset=utf-8", Json::value_t::discarded},
    {"JsonList", Misbehaviour::jsonList(), 200, "application/json", Json::value_t::array},
    {"ServerError", Misbehaviour::statusAnswer(500, R"({"status":false,"msg":"MSG_INTERNAL_ERR","data":{}})"), 500,
        "application/json", Json::value_t::object},
    {"BadGatewayText", Misbehaviour::statusAnswer(502, "Bad Gateway", "text/plain"), 502, "text/plain",
        Json::value_t::discarded},
};

INSTANTIATE_TEST_SUITE_P(Answers, FakeDeviceWrongAnswer, testing::ValuesIn(kAnswerCases),
    [](const testing::TestParamInfo<AnswerCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(FakeDeviceMisbehaviour, LimitedMisbehaviourWearsOff)
{
    // Two uses, so the third request must reach the normal answer again.
    device.misbehave(PathPattern::exact(kGetInfo), Misbehaviour::statusAnswer(503, "busy", "text/plain").times(2));

    const auto first = getInfo();
    const auto second = getInfo();
    const auto third = getInfo();

    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->status, 503);
    EXPECT_EQ(second->status, 503);
    EXPECT_EQ(third->status, 200);
    EXPECT_EQ(jsonOf(third->body)["status"], true);
}

TEST_F(FakeDeviceMisbehaviour, LatestMatchingMisbehaviourWinsAndBehaveWithdrawsAll)
{
    auto client = clientFor(device);
    // The getInfo path matches both rules and gets the HTML page because that one was added later.
    // The file path matches the first rule alone and gets 503.
    device.misbehave(PathPattern::any(), Misbehaviour::statusAnswer(503, "all", "text/plain"));
    device.misbehave(PathPattern::under(FakeDevice::apiPath("/user")), Misbehaviour::htmlPage());

    const auto user = getInfo();
    const auto files = client.Head(withSession(device, "/orvanas/fs/file/a.bin"));
    // Withdraws both rules at once: if the older one stayed, the next answer would be 503.
    device.behave();
    const auto healed = getInfo();

    ASSERT_TRUE(user && files && healed);
    EXPECT_EQ(user->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(files->status, 503);
    EXPECT_EQ(jsonOf(healed->body)["status"], true);
}

} // namespace
