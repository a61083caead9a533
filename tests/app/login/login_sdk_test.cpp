// The sign-in controller's code requests against the fake cloud: each answer's text, in the
// order the markers are tested, and what the requests carry.
#include "tests/app/login/login_test_support.h"

namespace {

using namespace login_test;
using namespace std::chrono_literals;

// Drives the controller's two code requests, getCode and getCodeSvr, from tables of rows: a row
// sets the fake cloud's answer, the call is awaited, and its bool result and the recorded toast
// are compared with the row. Both suites share one fixture whose toast callback appends to a list,
// so a test that checks twice has to clear that list in between. Separate tests cover a stopped
// portal, the fields of the request bodies and a second registration of the controller.
const char* const hourMarker = "请求触发小时级流控";
const char* const dayMarker = "请求触发天级流控";
const char* const minuteMarker = "请求触发分钟级流控";

enum class Shown { sent, sendFailed, invalidFormat, tooMany, dailyLimit };

// Resolves the expected text through the translation table when the check runs, so the rows hold
// no wording and do not depend on the language in use.
QString textOf(Shown shown)
{
    const auto& table = nas_file_manager::t();
    switch (shown) {
    case Shown::sent:
        return table.login().verificationCodeSentSuccess();
    // The one text taken from the mine section; the other four come from login.
    case Shown::sendFailed:
        return table.mine().verificationCodeSendFailedPleaseTry();
    case Shown::invalidFormat:
        return table.login().invalidPhoneNumberFormat();
    case Shown::tooMany:
        return table.login().tooManyRequests();
    case Shown::dailyLimit:
        return table.login().dailyLimitReached();
    }
    return {};
}

struct CodeCase {
    // Becomes the last part of the test's name, so it must be unique within its table and made of
    // letters and digits.
    const char* name;
    CodeOutcome outcome;
    std::string message;
    // The bool the awaited call must return, not whether a request went out: refused requests go
    // out too and give false.
    bool sent;
    Shown shown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CodeCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const CodeCase& row, std::ostream* out)
{
    *out << row.name;
}

class CodeRequestTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked here before the repository is used.
        if (HasFatalFailure()) {
            return;
        }
        LoginSdk::Services services;
        services.users = repository;
        services.toast = [this](const QString& text, std::chrono::milliseconds time) { toasts.push_back({text, time}); };
        // The controller is built but not put into a registry; the one test about registration
        // does that itself.
        sdk = std::make_shared<LoginSdk>(std::move(services));
    }

    void expectShown(Shown shown) const
    {
        // Stops this helper before front() is called on an empty list.
        ASSERT_EQ(toasts.size(), 1U) << "every outcome shows exactly one text";
        EXPECT_EQ(toasts.front().text, textOf(shown));
        // Rate limits stay up twice as long: tooMany expects 3000 ms, while sendFailed,
        // invalidFormat and sent expect 1500 ms.
        const bool rateLimit = shown == Shown::tooMany || shown == Shown::dailyLimit;
        EXPECT_EQ(toasts.front().time, rateLimit ? 3000ms : 1500ms);
    }
};

class GetCodeTest : public CodeRequestTest, public ::testing::WithParamInterface<CodeCase> { };

TEST_P(GetCodeTest, ShowsTheOutcomesText)
{
    cloudApi->setCodeAnswer(CodeAnswer {GetParam().outcome, GetParam().message});
    EXPECT_EQ(await(sdk->getCode(QStringLiteral("+8613800138000"))), GetParam().sent);
    expectShown(GetParam().shown);
}

// The last rows but one carry two markers to pin the order of the tests. HourBeforeDay puts the
// day marker first in the text and still expects tooMany, so precedence decides and not position;
// DayBeforeMinute likewise expects dailyLimit although the minute marker comes first. A message
// without a known marker falls back to sendFailed.
INSTANTIATE_TEST_SUITE_P(Outcomes, GetCodeTest,
    ::testing::Values(CodeCase {"Sent", CodeOutcome::sent, "", true, Shown::sent},
        CodeCase {"OuterEmptyMessage", CodeOutcome::outerServiceError, "", false, Shown::sendFailed},
        CodeCase {"OuterHourLimit", CodeOutcome::outerServiceError, hourMarker, false, Shown::tooMany},
        CodeCase {"OuterUnknownMessage", CodeOutcome::outerServiceError, "other words", false, Shown::sendFailed},
        CodeCase {"NotFound", CodeOutcome::notFound, "", false, Shown::invalidFormat},
        CodeCase {"OtherDayLimit", CodeOutcome::otherRefusal, dayMarker, false, Shown::dailyLimit},
        CodeCase {"OtherMinuteLimit", CodeOutcome::otherRefusal, minuteMarker, false, Shown::tooMany},
        CodeCase {"HourBeforeDay", CodeOutcome::otherRefusal, std::string(dayMarker) + hourMarker, false, Shown::tooMany},
        CodeCase {"DayBeforeMinute", CodeOutcome::otherRefusal, std::string(minuteMarker) + dayMarker, false,
            Shown::dailyLimit},
        CodeCase {"NoData", CodeOutcome::noData, "", false, Shown::sendFailed}),
    [](const ::testing::TestParamInfo<CodeCase>& row) { return std::string(row.param.name); });

class GetCodeSvrTest : public CodeRequestTest, public ::testing::WithParamInterface<CodeCase> { };

TEST_P(GetCodeSvrTest, ShowsTheOutcomesText)
{
    // The second request has an answer of its own in the fake cloud; setCodeAnswer is the one for
    // getCode.
    cloudApi->setSvrCodeAnswer(CodeAnswer {GetParam().outcome, GetParam().message});
    EXPECT_EQ(await(sdk->getCodeSvr(QStringLiteral("+8613800138000"))), GetParam().sent);
    expectShown(GetParam().shown);
}

// The same answers can end differently here than in the table above. An outer service error with
// the hour marker gave tooMany there but gives sendFailed here, and notFound gives sendFailed
// instead of invalidFormat. The markers count under invalidParameter.
INSTANTIATE_TEST_SUITE_P(Outcomes, GetCodeSvrTest,
    ::testing::Values(CodeCase {"Sent", CodeOutcome::sent, "", true, Shown::sent},
        CodeCase {"InvalidParameterEmpty", CodeOutcome::invalidParameter, "", false, Shown::sendFailed},
        CodeCase {"InvalidParameterMinute", CodeOutcome::invalidParameter, minuteMarker, false, Shown::tooMany},
        CodeCase {"InvalidParameterDay", CodeOutcome::invalidParameter, dayMarker, false, Shown::dailyLimit},
        CodeCase {"OuterHourLimitIgnored", CodeOutcome::outerServiceError, hourMarker, false, Shown::sendFailed},
        CodeCase {"NotFound", CodeOutcome::notFound, "", false, Shown::sendFailed}),
    [](const ::testing::TestParamInfo<CodeCase>& row) { return std::string(row.param.name); });

TEST_F(CodeRequestTest, AnUnreachableCloudShowsTheSendFailure)
{
    portal->stop();
    EXPECT_FALSE(await(sdk->getCode(QString(), QStringLiteral("a@b.com"))));
    expectShown(Shown::sendFailed);
    // expectShown wants exactly one toast; without this the second check would find two.
    toasts.clear();
    EXPECT_FALSE(await(sdk->getCodeSvr(QStringLiteral("+8613800138000"))));
    expectShown(Shown::sendFailed);
}

TEST_F(CodeRequestTest, TheBodiesLeaveOutWhatIsNotGiven)
{
    // The order of these three calls matters, because the checks below pick the recorded requests
    // by index.
    EXPECT_TRUE(await(sdk->getCode(QString(), QStringLiteral("a@b.com"), QStringLiteral("EN"))));
    EXPECT_TRUE(await(sdk->getCode(QString())));
    EXPECT_TRUE(await(sdk->getCode(QStringLiteral("+8613800138000"), QString(), QString(), QStringLiteral("SN-7"))));
    const auto requests = portalRequests("/orvanas/user/getCaptcha");
    ASSERT_EQ(requests.size(), 3U);
    const auto email = requests[0].jsonBody();
    ASSERT_TRUE(email.has_value());
    EXPECT_FALSE(email->contains("phone_no"));
    EXPECT_EQ(email->value("email", ""), "a@b.com");
    EXPECT_EQ(email->value("language", ""), "EN");
    EXPECT_EQ(email->value("company_name", ""), "kqz");
    const auto bare = requests[1].jsonBody();
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(*bare, (Json {{"company_name", "kqz"}})) << "with neither phone nor e-mail, only the company";
    EXPECT_EQ(requests[2].queryValue("nas"), "SN-7") << "a device's serial authorises the request";

    EXPECT_TRUE(await(sdk->getCodeSvr(QStringLiteral("+8613800138000"))));
    const auto svr = portalRequests("/tools/getCaptcha_svr");
    ASSERT_EQ(svr.size(), 1U);
    // For the signature and the timestamp only their presence is checked, not their values.
    EXPECT_TRUE(svr.front().queryValue("sign").has_value());
    const auto body = svr.front().jsonBody();
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->value("phone_no", ""), "+8613800138000");
    EXPECT_EQ(body->value("company_name", ""), "kqz");
    EXPECT_TRUE(body->contains("timestamp"));
}

TEST_F(CodeRequestTest, ASecondRegistrationKeepsTheFirstControllerWithoutInitialisingAgain)
{
    ControllerRegistry controllers;
    const auto first = controllers.put(sdk);
    // Waits until the start-up work has produced the first QR code, so that its requests are
    // already in the count taken below.
    ASSERT_TRUE(waitUntil([this] { return !repository->qrCodePath().isEmpty(); })) << "the first code was asked for";
    // Marks the first controller's state; a replacement would not carry this value over.
    first->tabIndex = 2;
    const std::size_t requestsAfterFirst = cloud->requestCount();
    const auto second = controllers.put(std::make_shared<LoginSdk>(LoginSdk::Services {}));
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->tabIndex.value(), 2);
    // Gives work queued by the second put a chance to run, so that an unchanged count means
    // something.
    QCoreApplication::processEvents();
    EXPECT_EQ(cloud->requestCount(), requestsAfterFirst) << "no second domain lookup";
}

} // namespace
