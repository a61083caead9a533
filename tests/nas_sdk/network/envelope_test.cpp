// Every HTTP status is read as an envelope; answers that are not envelopes fail as values.
#include "tests/support/network_test_support.h"

#include "nas_sdk/network/answer_body.h"
#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/struct/sdk_object.h"

namespace {

using namespace network_test;

// The first fields script the device's answer; the last four are what the caller must see. The
// data is compared as text, so one table can hold texts, maps and a missing value.
struct StatusCase {
    const char* name;
    int httpStatus;
    std::string body;
    std::string contentType;
    bool status;
    QString msg;
    NasError err;
    QString data;
};

// The case's name where a test prints its parameter.
void PrintTo(const StatusCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// The data as text: a text as it is, anything else as its JSON.
QString dataText(const Json& data)
{
    // Dumping a JSON string would put quotes around it and escape its contents, so a text is taken
    // out as it is.
    return data.is_string() ? QString::fromStdString(data.get<std::string>()) : QString::fromStdString(data.dump());
}

// Joins the network fixture with the parameter, so each case has its own fake device.
class EveryStatusTest : public NetworkTest, public ::testing::WithParamInterface<StatusCase> {};

// Sends the scripted answer through the public call, so status, content type and mapping are
// tested together. The HTTP status decides nothing by itself: the envelope's own fields are what
// the caller gets.
TEST_P(EveryStatusTest, AnswerReachesTheFacadeAsAnEnvelope)
{
    const StatusCase& testCase = GetParam();
    device.misbehave(PathPattern::under("/orvanas/echo"),
        Misbehaviour::statusAnswer(testCase.httpStatus, testCase.body, testCase.contentType));

    const SdkDummyResponse response = await(NasHttp::get(QStringLiteral("/echo"), Json::object(), dataText));

    EXPECT_EQ(response.status, testCase.status);
    EXPECT_EQ(response.msg, testCase.msg);
    EXPECT_EQ(response.err(), testCase.err);
    EXPECT_EQ(response.data, testCase.data);
    EXPECT_EQ(serverManager->reprobeCount(), 0) << "an answer is no transport failure";
}

// An envelope is read the same under 200, 401 and 500, and a charset after the content type does
// no harm. Without a "data" field the mapper sees null. A page, a JSON list or JSON marked as
// text/plain is no envelope: the caller gets a failed status, an empty message and the body itself
// as data.
INSTANTIATE_TEST_SUITE_P(Cases, EveryStatusTest,
    ::testing::Values(
        StatusCase {"Success", 200, R"({"status":true,"msg":"","data":"ok"})", "application/json", true, "", NasError::unknown, "ok"},
        StatusCase {"ServerErrorEnvelope", 500, R"({"status":false,"msg":"MSG_INTERNAL_ERR","data":{}})", "application/json", false,
            "MSG_INTERNAL_ERR", NasError::internalError, "{}"},
        StatusCase {"UnauthorisedEnvelope", 401, R"({"status":false,"msg":"MSG_USER_NEED_LOGIN"})", "application/json; charset=utf-8",
            false, "MSG_USER_NEED_LOGIN", NasError::needLogin, "null"},
        StatusCase {"NotFoundPage", 404, "<html>gone</html>", "text/html", false, "", NasError::unknown, "<html>gone</html>"},
        StatusCase {"JsonList", 200, R"([{"status":true}])", "application/json", false, "", NasError::unknown, R"([{"status":true}])"},
        StatusCase {"JsonTextNotMarkedAsJson", 200, R"({"status":true,"msg":"","data":1})", "text/plain", false, "", NasError::unknown,
            R"({"status":true,"msg":"","data":1})"}),
    [](const ::testing::TestParamInfo<StatusCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The status is the text "yes" and not a boolean. Such an answer must not count as a success, and
// its data is dropped as well: the caller gets an empty object and not {"a":1}.
TEST_F(NetworkTest, AnswerThatIsNoEnvelopeBecomesAFormatFailure)
{
    device.misbehave(PathPattern::under("/orvanas/echo"),
        Misbehaviour::statusAnswer(200, R"({"status":"yes","msg":"","data":{"a":1}})"));

    const auto response = await(NasHttp::get(QStringLiteral("/echo"), Json::object(), SdkMappers::record<SdkObject>));

    EXPECT_FALSE(response.status);
    EXPECT_EQ(response.msg, NasHttp::dataFormatErrorCode);
    EXPECT_EQ(response.data.toString(), QStringLiteral("{}"));
}

// Here the envelope is sound, but the mapper asks for a number where "size" is the text "big". Its
// error must not leave the awaited call; it turns the success into a failed envelope whose data is
// the type's default, 0.0.
TEST_F(NetworkTest, MapperFormatErrorBecomesAFailedEnvelope)
{
    device.misbehave(PathPattern::under("/orvanas/echo"),
        Misbehaviour::statusAnswer(200, R"({"status":true,"msg":"","data":{"size":"big"}})"));

    const auto response = await(NasHttp::get(QStringLiteral("/echo"), Json::object(),
        [](const Json& data) { return SdkObject(data).getDouble("size"); }));

    EXPECT_FALSE(response.status);
    EXPECT_EQ(response.msg, NasHttp::dataFormatErrorCode);
    EXPECT_EQ(response.data, 0.0);
}

// A row takes about 83 characters, so 6000 of them make close to 500 KB, enough to go past the
// size from which parsing moves to the background.
TEST_F(NetworkTest, BigAnswerIsReadWhole)
{
    Json list = Json::array();
    for (int index = 0; index < 6000; ++index) {
        list.push_back(Json {{"file_name", "file-" + std::to_string(index) + std::string(40, 'x')}, {"file_size", index}});
    }
    const std::string body = Json {{"status", true}, {"msg", ""}, {"data", {{"total", 6000}, {"list", list}}}}.dump();
    // If the threshold is raised above this body, the test stops here and does not quietly go on
    // to test the path for small answers.
    ASSERT_GT(body.size(), static_cast<std::size_t>(AnswerBody::backgroundParseThreshold));
    device.misbehave(PathPattern::under("/orvanas/echo"), Misbehaviour::statusAnswer(200, body));

    const auto response = await(NasHttp::get(QStringLiteral("/echo"), Json::object(), SdkMappers::totalList<SdkObject>));

    EXPECT_TRUE(response.status);
    EXPECT_EQ(response.data.total(), 6000);
    const auto items = response.data.list();
    ASSERT_EQ(items.size(), 6000);
    // The last row carries index 5999, so its size field shows that the list was read to its end
    // and kept its order.
    EXPECT_EQ(items.back().getInt("file_size"), 5999);
}

// The device did answer, with status 200, yet its message says that the connection behind it is
// lost. This envelope asks for a probe, unlike the ones in the table above.
TEST_F(NetworkTest, ConnectionLostAnswerStartsAProbeInTheUiWorker)
{
    device.misbehave(PathPattern::under("/orvanas/echo"), Misbehaviour::statusAnswer(200,
        R"({"status":false,"msg":"MSG_NAS_CONNECTION_LOST","data":{}})").times(1));

    const SdkDummyResponse lost = await(NasHttp::get(QStringLiteral("/echo"), Json::object(), dataText));
    // The probe may start after the answer is handed over, so the test waits for the count and
    // does not read it at once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return serverManager->reprobeCount() == 1; }));
    EXPECT_EQ(lost.err(), NasError::nasConnectionLost);
}

} // namespace
