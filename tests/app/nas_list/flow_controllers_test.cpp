// The device switch and the password resets without a screen, against the fake cloud and device:
// outcomes awaited and heard through finished().
#include "tests/app/nas_list/nas_list_test_support.h"

#include "app/pages/nas_list/device_switch_controller.h"
#include "app/pages/nas_list/password_reset_controller.h"
#include "app/util/device_switch_state.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_sdk/network/password_digest.h"

#include <QSignalSpy>

namespace {

using namespace nas_list_test;
using SwitchResult = DeviceSwitchOutcome::Result;

// Runs the device switch and password reset controllers straight on the SDK's services, with no
// page opened. Each fixture builds its controller once the base fixture has made the SDK, and
// drops it before the base tears that down. A test awaits the outcome a controller returns, then
// compares it with the stored user or with the requests the fakes recorded, so both the answer and
// the traffic behind it are pinned. The switch tests start signed in on SN-CURRENT, while the
// reset fixture adds no sign-in.
class DeviceSwitchControllerTest : public NasListTest {
protected:
    void SetUp() override
    {
        NasListTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        SdkUserInfo current = userOf(QStringLiteral("current-session"), QStringLiteral("SN-CURRENT"));
        // The same number that switchTo() sends, so the request and the stored user belong to one
        // account.
        current.phone = QStringLiteral("+8613800138000");
        signInAsDeviceUser(current);
        flows = std::make_unique<DeviceSwitchController>(sdk->services());
    }

    void TearDown() override
    {
        flows.reset();
        NasListTest::TearDown();
    }

    // Awaits one switch to SN-NEXT, with the code as the only thing that varies; an empty code is
    // the first try, before one has been asked for.
    DeviceSwitchOutcome switchTo(const QString& code)
    {
        return await(flows->switchTo(DeviceSwitchRequest {QStringLiteral("+8613800138000"), QStringLiteral("SN-NEXT"), code}));
    }

    std::unique_ptr<DeviceSwitchController> flows;
};

TEST_F(DeviceSwitchControllerTest, AnAcceptedSwitchStoresTheNewDeviceUnderTheHold)
{
    // The spy and the counter are connected before the switch starts, because the signals arrive
    // while it is awaited and a later connection would miss them.
    QSignalSpy spy(flows.get(), &DeviceSwitchController::finished);
    int holdsEnded = 0;
    // DeviceSwitchState is shared across tests. With the controller as context object the
    // connection ends when TearDown resets it, so the lambda does not stay attached for later
    // tests.
    QObject::connect(&DeviceSwitchState::instance(), &DeviceSwitchState::finished, flows.get(), [&] { ++holdsEnded; });
    const DeviceSwitchOutcome outcome = switchTo(QString());
    EXPECT_EQ(outcome.result, SwitchResult::switched);
    EXPECT_EQ(outcome.message, table().login().accountSwitchedSuccessfully());
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.front().front().value<DeviceSwitchOutcome>().result, SwitchResult::switched);
    EXPECT_EQ(holdsEnded, 1);
    EXPECT_FALSE(DeviceSwitchState::instance().running());
    // Waited for, since the stored row may change after the outcome is returned. The serial need
    // only have left SN-CURRENT.
    EXPECT_TRUE(waitUntil([this] { return repository->isLogin() && repository->sn() != QStringLiteral("SN-CURRENT"); }));
    const auto switches = portalRequests("/orvanas/user/login");
    ASSERT_EQ(switches.size(), 1U);
    EXPECT_EQ(switches.front().jsonBody()->value("from_nas", ""), "SN-CURRENT");
    EXPECT_EQ(switches.front().jsonBody()->value("to_nas", ""), "SN-NEXT");
}

// Three tries run on one controller: no code gives codeNeeded without a message, 000000 is refused
// with one, and the fake cloud's own code switches. The stored serial is read between the refusal
// and the accepted try, where it still shows what the refusal left behind.
TEST_F(DeviceSwitchControllerTest, ANewDeviceAsksForACodeAndAWrongOneIsSaid)
{
    cloudApi->setNewDeviceCheck(true);
    const DeviceSwitchOutcome asked = switchTo(QString());
    EXPECT_EQ(asked.result, SwitchResult::codeNeeded);
    EXPECT_TRUE(asked.message.isEmpty());
    const DeviceSwitchOutcome wrong = switchTo(QStringLiteral("000000"));
    EXPECT_EQ(wrong.result, SwitchResult::refused);
    EXPECT_EQ(wrong.message, table().common().incorrectVerificationCode());
    EXPECT_EQ(repository->sn(), QStringLiteral("SN-CURRENT")) << "the current device stays";
    const DeviceSwitchOutcome right = switchTo(QString::fromLatin1(CloudEndpoints::defaultNewDeviceCode));
    EXPECT_EQ(right.result, SwitchResult::switched);
}

class PasswordResetControllerTest : public NasListTest {
protected:
    void SetUp() override
    {
        NasListTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Set synchronously, so the nas_core texts do not depend on a locale that an earlier test
        // left behind.
        nas_core::LocaleSettings::setLocaleSync(nas_core::AppLocale::en);
        resets = std::make_unique<PasswordResetController>(sdk->services());
    }

    void TearDown() override
    {
        resets.reset();
        NasListTest::TearDown();
    }

    // Gives the body of the first recorded device request with exactly this path, so a later
    // request to the same path is not seen. Empty when none matched, hence the has_value()
    // assertion before each use.
    std::optional<Json> bodyOf(const std::string& path) const
    {
        for (const RecordedRequest& request : device.requests()) {
            if (request.path == path) {
                return request.jsonBody();
            }
        }
        return std::nullopt;
    }

    std::unique_ptr<PasswordResetController> resets;
};

TEST_F(PasswordResetControllerTest, ACodeResetSendsTheDigestAndSaysItsOutcome)
{
    QSignalSpy spy(resets.get(), &PasswordResetController::finished);
    CodeResetRequest request {QString(), QStringLiteral("owner@example.com"), QStringLiteral("SN-R"), QStringLiteral("654321"),
        QStringLiteral("abc123"), QStringLiteral("abc123")};
    const PasswordResetOutcome done = await(resets->resetWithCode(request));
    EXPECT_TRUE(done.done);
    EXPECT_EQ(done.message, table().login().resetPasswordSuccess());
    ASSERT_EQ(spy.size(), 1);
    const std::optional<Json> body = bodyOf("/orvanas/user/resetPwd");
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->value("new_pwd_md5", ""), PasswordDigest::md5sum(u"abc123").toStdString());
    // The key must be absent and not just empty, since this request names its account by e-mail.
    EXPECT_FALSE(body->contains("phone_no"));

    deviceApi->setResetRefusal(std::string("MSG_NAS_CONNECTION_LOST"));
    const PasswordResetOutcome lost = await(resets->resetWithCode(request));
    EXPECT_FALSE(lost.done);
    EXPECT_EQ(lost.message, nas_core::t().errorCode().deviceCannotBeConnected());

    request.confirmation = QStringLiteral("abc124");
    // Counted just before the call, so an unchanged count shows that abc123 against abc124 is
    // caught before anything reaches the device.
    const std::size_t sent = device.requests().size();
    const PasswordResetOutcome differ = await(resets->resetWithCode(request));
    EXPECT_FALSE(differ.done);
    EXPECT_EQ(differ.message, table().login().twoPasswordDoNotMatch());
    EXPECT_EQ(device.requests().size(), sent) << "a failed check sends nothing";
}

// The path and the digest's body key both depend on the account kind, so each row carries its own
// pair.
struct UserNameResetCase {
    const char* name;
    UserNameResetRequest::Account account;
    const char* path;
    const char* digestKey;
};

// The fixture already derives from testing::Test, so the row comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class UserNameResetTest : public PasswordResetControllerTest, public ::testing::WithParamInterface<UserNameResetCase> { };

TEST_P(UserNameResetTest, SendsTheUserNameAndTheDigestOnly)
{
    UserNameResetRequest request;
    request.account = GetParam().account;
    request.sn = QStringLiteral("SN-U");
    request.userName = QStringLiteral("owner01");
    // Letters only, and still accepted here, while resetPasswordRuleError() turns down the same
    // abcdef for lacking digits.
    request.password = QStringLiteral("abcdef");
    const PasswordResetOutcome outcome = await(resets->resetByUserName(request));
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(outcome.message, table().login().resetPasswordSuccess());
    const std::optional<Json> body = bodyOf(GetParam().path);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->value("user_name", ""), "owner01");
    EXPECT_EQ(body->value(GetParam().digestKey, ""), PasswordDigest::md5sum(u"abcdef").toStdString());
    // Checked with contains(), because value() with a default reads a missing key and an empty one
    // alike.
    EXPECT_FALSE(body->contains("phone_no"));
    EXPECT_FALSE(body->contains("captcha"));
}

INSTANTIATE_TEST_SUITE_P(Accounts, UserNameResetTest,
    ::testing::Values(UserNameResetCase {"DeviceAccount", UserNameResetRequest::Account::device, "/orvanas/user/resetPwd", "new_pwd_md5"},
        UserNameResetCase {"SubAccount", UserNameResetRequest::Account::sub, "/orvanas/user/subAccountPwd", "pwd_md5"}),
    [](const ::testing::TestParamInfo<UserNameResetCase>& row) { return std::string(row.param.name); });

} // namespace
