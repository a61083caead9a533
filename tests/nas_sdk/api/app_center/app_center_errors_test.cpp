// How the app-centre layer reads envelopes and turns every failure into a NasResponse.
#include "tests/nas_sdk/api/app_center/app_center_test_support.h"

#include <QTcpServer>

namespace {

using namespace app_center_test;
using network_test::await;

using AppList = NasResponse<QList<SdkAppItem>>;

class AppCenterErrorsTest : public AppCenterTest {
protected:
    // Sends a new request and waits for its response, so the answer has to be set up before the
    // call.
    AppList appList() { return await(NasGetAppList(QStringLiteral("ovoffice")).request()); }
};

// An empty message becomes an UnknownError even when the envelope reports success. A set error
// alone therefore does not mean failure: the status has to be read. The log id and the whole
// envelope are kept as well.
TEST_F(AppCenterErrorsTest, SuccessWithEmptyMsgIsAnUnknownError)
{
    answerWithBody(200, R"({"status":true,"msg":"","data":[],"logid":"L-1"})");

    const AppList response = appList();

    EXPECT_TRUE(response.status);
    EXPECT_TRUE(isA<UnknownError>(response.error));
    EXPECT_EQ(response.logId, std::optional<QString>(QStringLiteral("L-1")));
    EXPECT_EQ(response.rawData, std::optional<Json>(Json::parse(R"({"status":true,"msg":"","data":[],"logid":"L-1"})")));
}

TEST_F(AppCenterErrorsTest, DeviceCodeBecomesItsError)
{
    answerWith(DeviceEnvelope::failure("MSG_IS_INITING"));

    const AppList response = appList();

    EXPECT_FALSE(response.status);
    EXPECT_TRUE(isA<NasIsInit>(response.error));
    // The failure envelope carries no log id, and that is reported as absent, not as an empty
    // text.
    EXPECT_EQ(response.logId, std::nullopt);
}

// This code does two things: the caller gets the error, and the server manager is asked once to
// probe the address again.
TEST_F(AppCenterErrorsTest, ConnectionLostStartsAProbe)
{
    answerWith(DeviceEnvelope::failure("MSG_NAS_CONNECTION_LOST"));

    const AppList response = appList();

    EXPECT_TRUE(isA<ConnectionLostError>(response.error));
    EXPECT_EQ(serverManager->reprobeCount(), 1);
}

TEST_F(AppCenterErrorsTest, OtherErrorsStartNoProbe)
{
    answerWith(DeviceEnvelope::failure("MSG_SID_NAS_INVALID"));

    EXPECT_TRUE(isA<SidNasInvalidError>(appList().error));
    EXPECT_EQ(serverManager->reprobeCount(), 0);
}

// One answer of the device and what the response must look like. The checks shared by all cases, a
// false status and an error that is set, stand in the loop of the test.
struct BodyCase {
    const char* name;
    int status;
    std::string body;
    std::string contentType;
    // Checks the response.
    std::function<void(const AppList&)> check;
};

TEST_F(AppCenterErrorsTest, AnswersThatAreNoEnvelope)
{
    const std::vector<BodyCase> cases {
        {"HtmlPage", 200, "<html>login</html>", "text/html",
            [](const AppList& response) {
                EXPECT_TRUE(isA<ResponseDataFormatError>(response.error));
                // A body that is not JSON is kept as a JSON string, so the caller can still see
                // what came back.
                EXPECT_EQ(response.rawData, std::optional<Json>("<html>login</html>"));
                EXPECT_TRUE(response.data.isEmpty());
            }},
        {"JsonListIsReadAsTheData", 200, R"([{"appName":"a"}])", "application/json",
            [](const AppList& response) {
                // A bare list has no status and counts as a format error, yet it is still read as
                // the data. The response is then a failure that carries one item.
                EXPECT_TRUE(isA<ResponseDataFormatError>(response.error));
                // A failed assertion leaves only this lambda, which is enough to keep the next
                // line from indexing a list of another size.
                ASSERT_EQ(response.data.size(), 1);
                EXPECT_EQ(response.data[0].appName(), QStringLiteral("a"));
            }},
        {"StatusIsNoBoolean", 200, R"({"status":"true","msg":""})", "application/json",
            [](const AppList& response) { EXPECT_TRUE(isA<ResponseDataFormatError>(response.error)); }},
        {"NumericLogidIsAnUnexpectedError", 200, R"({"status":true,"msg":"","data":[],"logid":7})", "application/json",
            [](const AppList& response) {
                // A log id that is a number, not a text, spoils the whole answer: although the
                // envelope says success, the result is a network error and the raw data is
                // dropped.
                EXPECT_TRUE(isA<LocalNetworkError>(response.error));
                EXPECT_EQ(response.rawData, std::nullopt);
            }},
        {"UnauthorizedEnvelopeIsNeedLogin", 401, R"({"status":false,"msg":"MSG_USER_NEED_LOGIN","data":{}})",
            "application/json",
            [](const AppList& response) {
                // With status 401 the body is still read as an envelope, and its code decides the
                // error.
                EXPECT_TRUE(isA<NeedLoginError>(response.error));
                EXPECT_EQ(response.rawData, std::optional<Json>(Json::parse(R"({"status":false,"msg":"MSG_USER_NEED_LOGIN","data":{}})")));
            }},
        {"ServerErrorWithoutBodyIsAFormatError", 500, "", "text/plain",
            [](const AppList& response) {
                EXPECT_TRUE(isA<ResponseDataFormatError>(response.error));
                // An empty body is kept as a JSON null. That differs from no raw data at all,
                // which the cases with a numeric log id report.
                EXPECT_EQ(response.rawData, std::optional<Json>(Json()));
            }},
        {"BadGatewayPage", 502, "<html>bad gateway</html>", "text/html",
            [](const AppList& response) {
                EXPECT_TRUE(isA<ResponseDataFormatError>(response.error));
                EXPECT_EQ(response.rawData, std::optional<Json>("<html>bad gateway</html>"));
            }},
        {"ErrorStatusWithNumericLogidIsANetworkError", 500, R"({"status":false,"msg":"MSG_INTERNAL_ERR","logid":1})",
            "application/json",
            [](const AppList& response) {
                // The numeric log id outweighs the code in the message here too: MSG_INTERNAL_ERR
                // is not turned into its own error.
                EXPECT_TRUE(isA<LocalNetworkError>(response.error));
                EXPECT_EQ(response.rawData, std::nullopt);
            }},
    };
    for (const BodyCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        answerWithBody(testCase.status, testCase.body, testCase.contentType);

        const AppList response = appList();

        EXPECT_FALSE(response.status);
        // This assertion stands in the test body, so a missing error ends the whole test before a
        // check can use the null pointer.
        ASSERT_NE(response.error, nullptr);
        testCase.check(response);
    }
}

TEST_F(AppCenterErrorsTest, ErrorStatusStartsAProbe)
{
    answerWith(DeviceEnvelope::failure("MSG_INTERNAL_ERR", 500));

    const auto response = await(NasAppStart(QStringLiteral("ovoffice")).request());

    EXPECT_TRUE(isA<InternalError>(response.error));
    // A failed response still has a data object, whose fields read as empty texts.
    EXPECT_EQ(response.data.appStatus(), QString());
    EXPECT_EQ(serverManager->reprobeCount(), 1);
}

TEST_F(AppCenterErrorsTest, RefusedConnectionIsALocalNetworkError)
{
    quint16 port = 0;
    {
        // Port 0 lets the system choose a free port. The server closes at the end of this block,
        // so the number is known to have been usable but nothing listens there any more and the
        // connection is refused.
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        port = server.serverPort();
    }
    serverManager->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));

    const auto response = await(NasAppDownload(QStringLiteral("ovoffice")).request());

    EXPECT_FALSE(response.status);
    EXPECT_TRUE(isA<LocalNetworkError>(response.error));
    EXPECT_EQ(response.rawData, std::nullopt);
    EXPECT_EQ(response.data.taskId(), QString());
    // A connection that is never made starts a probe as well, just as an error status from the
    // device does.
    EXPECT_EQ(serverManager->reprobeCount(), 1);
    // The log is read only after the worker has ended, as in the other tests that look at it.
    endWorker();
    EXPECT_TRUE(loggedText().contains(QStringLiteral("连接错误")));
}

TEST_F(AppCenterErrorsTest, UntrustedCertificateIsALocalNetworkError)
{
    trustTestAuthority(false);
    // The route exists and would answer with success, so the failure below can come only from the
    // certificate.
    portal->addRoute(HttpMethod::get, PathPattern::under("/orvanas/thirdApp"),
        [](const DeviceRequest&) { return DeviceEnvelope::success(Json::array()); }, RouteOptions {RouteAccess::open});
    serverManager->setAddress(QUrl(portal->baseUrl()));

    const AppList response = appList();

    EXPECT_TRUE(isA<LocalNetworkError>(response.error));
    // The connection fails during the TLS handshake, before a request is sent, so the portal has
    // counted none.
    EXPECT_EQ(portal->requestCount(), 0U);
    endWorker();
    EXPECT_TRUE(loggedText().contains(QStringLiteral("证书错误")));
}

// The counterpart of the test above: the same portal and path, but the test authority is left
// trusted. The single empty object in the answer must arrive as one item.
TEST_F(AppCenterErrorsTest, TrustedCertificateIsServed)
{
    portal->addRoute(HttpMethod::get, PathPattern::under("/orvanas/thirdApp"),
        [](const DeviceRequest&) { return DeviceEnvelope::success(Json::array({Json::object()})); },
        RouteOptions {RouteAccess::open});
    serverManager->setAddress(QUrl(portal->baseUrl()));

    const AppList response = appList();

    EXPECT_TRUE(response.status);
    EXPECT_EQ(response.data.size(), 1);
}

TEST_F(AppCenterErrorsTest, LogsMaskTheSession)
{
    answerWith(DeviceEnvelope::failure("MSG_USER_NEED_LOGIN", 401));

    // Only the log matters here, so the response is dropped. The 401 makes the request, the failed
    // answer and the converted error all show up in the log.
    appList();
    endWorker();

    const QString logged = loggedText();
    EXPECT_TRUE(logged.contains(QStringLiteral("[REQUEST] NasGetAppList")));
    EXPECT_TRUE(logged.contains(QStringLiteral("BUSINESS_ERROR")));
    EXPECT_TRUE(logged.contains(QStringLiteral("转换后的业务错误: NeedLoginError")));
    // The entries checked above prove that the request was logged, so the missing session id
    // cannot be due to an empty log.
    EXPECT_FALSE(logged.contains(device.options().sessionId));
}

struct FailureTextCase {
    const char* name;
    AppCenterFailure failure;
    AppCenterErrorText expected;
};

// The flag that comes first in a failure marks an error status of the server and decides the text
// before the kind does: with it set, the kind "unknown" gives the server error text, without it
// the unknown network error. Both timeouts share one text, and only a cancelled request has a code
// of its own.
TEST(AppCenterFailureText, EachKindHasItsCodeAndMessage)
{
    const QString network = QStringLiteral("Local_Msg_Network_Error");
    const std::vector<FailureTextCase> cases {
        {"ConnectTimeout", {false, TransportFailureKind::connectionTimeout, {}}, {network, QStringLiteral("请求超时")}},
        {"ReceiveTimeout", {false, TransportFailureKind::receiveTimeout, {}}, {network, QStringLiteral("请求超时")}},
        {"BadCertificate", {false, TransportFailureKind::badCertificate, {}}, {network, QStringLiteral("证书错误")}},
        {"BadStatus", {true, TransportFailureKind::unknown, {}}, {network, QStringLiteral("服务器响应错误")}},
        {"ConnectionError", {false, TransportFailureKind::connectionError, {}}, {network, QStringLiteral("连接错误")}},
        {"Cancelled", {false, TransportFailureKind::cancel, {}},
            {QStringLiteral("Local_Msg_Canceled_Error"), QStringLiteral("请求取消")}},
        {"Unknown", {false, TransportFailureKind::unknown, {}}, {network, QStringLiteral("未知网络错误")}},
    };
    for (const FailureTextCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(errorTextOf(testCase.failure), testCase.expected);
    }
    // What the error answers of these codes carry.
    EXPECT_NE(std::dynamic_pointer_cast<const LocalNetworkError>(AuthErrors::fromString(network)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<const CancelByUser>(AuthErrors::fromString(u"Local_Msg_Canceled_Error")), nullptr);
}

// A text under "msg" or "error" in the body names the error. If "msg" holds a number, the
// failure's own code is used, which gives LocalNetworkError, while a body that is a plain text
// ends as UnknownError. With no body at all, the kind of failure decides, as for the cancelled
// request.
TEST(AppCenterFailureText, BusinessErrorPrefersTheAnswersCode)
{
    const AppCenterFailure badStatus {true, TransportFailureKind::unknown, QStringLiteral("Unauthorized")};
    EXPECT_EQ(businessErrorOf(badStatus, Json {{"msg", "MSG_USER_NEED_LOGIN"}})->toString(), QStringLiteral("NeedLoginError"));
    EXPECT_EQ(businessErrorOf(badStatus, Json {{"error", "MSG_IS_INITING"}})->toString(), QStringLiteral("NasIsInit"));
    EXPECT_EQ(businessErrorOf(badStatus, Json {{"msg", 5}})->toString(), QStringLiteral("LocalNetworkError"));
    EXPECT_EQ(businessErrorOf(badStatus, Json("text"))->toString(), QStringLiteral("UnknownError"));
    const AppCenterFailure cancelled {false, TransportFailureKind::cancel, {}};
    EXPECT_EQ(businessErrorOf(cancelled, std::nullopt)->toString(), QStringLiteral("CancelByUser"));
}

} // namespace
