// The signed cloud tool calls: bodies, the signature against hand-made canonical strings, and
// the refusal to sign without a key.
#include "tests/nas_sdk/api/user/user_api_test_support.h"

#include "nas_sdk/api/user/nas_tarvelo_tools.h"

#include <QCryptographicHash>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace user_api_test;

// The signed calls go as POST requests to the portal under "/tools", with a "sign" value in the
// query. The main test recomputes that value from canonical strings written by hand, so an error
// in how the SDK builds its string cannot hide in the expectation. TarveloToolsTest stores this
// key in the settings before any call. The last test uses the plain UserApiTest fixture instead,
// which leaves the key unset.
const QString signingKey = QStringLiteral("Tk7q2Vw9Lm3Xp8Rz");
// The manual clock's start, 2024-01-01 00:00:00 UTC, in seconds.
const std::string timestamp = "1704067200";

// Gives 32 hexadecimal digits. Qt's toHex returns lower case, so the upper-casing is needed to
// match the signature.
std::string md5Upper(const std::string& text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5).toHex().toUpper().toStdString();
}

class TarveloToolsTest : public UserApiTest {
protected:
    void SetUp() override
    {
        UserApiTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be asked
        // about here before going on.
        if (HasFatalFailure()) {
            return;
        }
        // The key must be stored before the first call, because the worker reads the settings file
        // at its first request.
        writeSetting(NasEndpointsSettings::signingKeyKey, signingKey);
    }
};

// Body and canonical string are kept apart because they differ: the body has its own key order and
// a numeric timestamp, while the canonical string is sorted by name and skips empty values.
struct SignedCase {
    const char* name;
    std::function<void()> call;
    std::string path;
    std::string body;
    // The canonical string as the service computes it, the key left out.
    std::string canonical;
};

// Discards the result, so calls with different result types all fit one std::function<void()>.
template <class Task>
void run(Task task)
{
    (void)await(std::move(task));
}

TEST_F(TarveloToolsTest, BodiesAndSignatures)
{
    // Blanks are treated differently by field: the e-mail loses only its outer ones, the phone
    // number all of them. In the canonical string "zh CN+1" becomes "zh%20CN+1", so the space is
    // encoded and the plus is not, while the e-mail's inner space stays raw.
    const std::vector<SignedCase> cases {
        {"phoneVerifyCaptchaSvr drops the empty entries",
            [] { run(NasTarveloTools::phoneVerifyCaptchaSvr(QStringLiteral("13800138000"), QStringLiteral("4321"))); },
            "/tools/phoneCaptchaValid_svr", R"({"phone_no":"13800138000","captcha":"4321","timestamp":1704067200})",
            "captcha=4321&phone_no=13800138000&timestamp=" + timestamp},
        {"getCaptchaSvr drops the empty entries", [] { run(NasTarveloTools::getCaptchaSvr(QStringLiteral("13800138000"))); },
            "/tools/getCaptcha_svr", R"({"phone_no":"13800138000","timestamp":1704067200,"company_name":"kqz"})",
            "company_name=kqz&phone_no=13800138000&timestamp=" + timestamp},
        {"getNasListByEmail keeps an empty language in the body only",
            [] { run(NasTarveloTools::getNasListByEmail(QStringLiteral("  a+b c@x.example \t"), {})); },
            "/tools/getNasListByEmail", R"({"email":"a+b c@x.example","language":"","timestamp":1704067200})",
            "email=a+b c@x.example&timestamp=" + timestamp},
        {"getNasListByEmail encodes every value but the e-mail address",
            [] { run(NasTarveloTools::getNasListByEmail(QStringLiteral("a@x.example"), QStringLiteral("zh CN+1"))); },
            "/tools/getNasListByEmail", R"({"email":"a@x.example","language":"zh CN+1","timestamp":1704067200})",
            "email=a@x.example&language=zh%20CN+1&timestamp=" + timestamp},
        {"getNasListByPhone strips the blanks",
            [] { run(NasTarveloTools::getNasListByPhone(QStringLiteral(" 138 0013\t8000 "))); },
            "/tools/getNasListByPhone", R"({"phone_no":"13800138000","timestamp":1704067200})",
            "phone_no=13800138000&timestamp=" + timestamp},
    };
    for (const SignedCase& signedCase : cases) {
        SCOPED_TRACE(signedCase.name);
        // The portal is shared by all rows, and onlyRequest expects exactly one request.
        portal->clearRequests();

        signedCase.call();

        const RecordedRequest request = onlyRequest(*portal);
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, signedCase.path);
        EXPECT_EQ(request.body, signedCase.body);
        // The key is appended last, outside the sorted order.
        const std::string sign = md5Upper(signedCase.canonical + "&key=" + signingKey.toStdString());
        // Comparing the whole query also rules out any further pair beside the signature.
        EXPECT_EQ(request.query, (RecordedRequest::Pairs {{"sign", sign}}));
    }
    EXPECT_EQ(device.requestCount(), 0U);
    // The cloud server has an open "/tools" route too, so a call sent there would be answered
    // normally and only this count would show it.
    EXPECT_EQ(cloud->requestCount(), 0U);
}

TEST_F(TarveloToolsTest, DeviceListIsReadFromAListAndNothingElse)
{
    // Called three times for one path, so each new route has to take over from the one before. The
    // routes are open because no user is logged in.
    const auto answerWith = [this](Json data) {
        portal->addRoute(HttpMethod::post, PathPattern::exact("/tools/getNasListByPhone"),
            [data](const DeviceRequest&) { return DeviceEnvelope::success(data); }, RouteOptions {RouteAccess::open});
    };

    answerWith(Json::array({Json {{"sn", "SN1"}, {"online", 1}}, Json {{"sn", "SN2"}, {"online", 0}}}));
    const auto listed = await(NasTarveloTools::getNasListByPhone(QStringLiteral("13800138000")));
    ASSERT_TRUE(listed.status);
    ASSERT_EQ(listed.data.size(), 2);
    EXPECT_EQ(listed.data.at(0).sn(), QStringLiteral("SN1"));
    EXPECT_EQ(listed.data.at(1).online(), 0);

    // A single object is not read as a list of one. The call succeeds with no entries.
    answerWith(Json {{"sn", "SN1"}});
    const auto notAList = await(NasTarveloTools::getNasListByPhone(QStringLiteral("13800138000")));
    EXPECT_TRUE(notAList.status);
    EXPECT_TRUE(notAList.data.isEmpty());

    // One element that is no object fails the whole call, instead of being skipped or turned into
    // an empty record.
    answerWith(Json::array({5}));
    const auto badElement = await(NasTarveloTools::getNasListByPhone(QStringLiteral("13800138000")));
    EXPECT_FALSE(badElement.status);
    EXPECT_EQ(badElement.msg, NasHttp::dataFormatErrorCode);
    EXPECT_TRUE(badElement.data.isEmpty());
}

TEST_F(TarveloToolsTest, CodeCheckReadsItsRecord)
{
    portal->addRoute(HttpMethod::post, PathPattern::exact("/tools/phoneCaptchaValid_svr"),
        [](const DeviceRequest&) { return DeviceEnvelope::success(Json {{"captchaVerified", true}}); },
        RouteOptions {RouteAccess::open});

    const auto checked = await(NasTarveloTools::phoneVerifyCaptchaSvr(QStringLiteral("13800138000"), QStringLiteral("4321")));

    EXPECT_TRUE(checked.data.captchaVerified());
}

TEST_F(TarveloToolsTest, LogsCarryNeitherTheKeyNorTheCodeNorTheSignature)
{
    (void)await(NasTarveloTools::phoneVerifyCaptchaSvr(QStringLiteral("13800138000"), QStringLiteral("code-secret-7")));
    // The signature depends on the body and the time, so it is taken from the recorded request.
    const std::string sign = portal->requests().at(0).queryValue("sign").value_or("");

    // Ending the worker first keeps late log lines from escaping the checks below.
    endWorker();
    const QString logged = loggedText();
    ASSERT_TRUE(logged.contains(QStringLiteral("phoneCaptchaValid_svr")));
    for (const std::string& secret : {signingKey.toStdString(), std::string("code-secret-7"), sign}) {
        EXPECT_FALSE(logged.contains(QString::fromStdString(secret))) << secret;
    }
}

// Both calls are refused before anything is sent. The portal's open route would have answered them
// with success, so the false status comes from the SDK itself.
TEST_F(UserApiTest, SignedCallsWithoutASigningKeySendNothing)
{
    const auto captcha = await(NasTarveloTools::getCaptchaSvr(QStringLiteral("13800138000")));
    const auto listed = await(NasTarveloTools::getNasListByEmail(QStringLiteral("a@x.example"), QStringLiteral("en")));

    EXPECT_FALSE(captcha.status);
    EXPECT_EQ(captcha.msg, NasTarveloTools::signingKeyMissingCode);
    EXPECT_FALSE(listed.status);
    EXPECT_TRUE(listed.data.isEmpty());
    EXPECT_EQ(portal->requestCount(), 0U);
}

} // namespace
