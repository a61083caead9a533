// The account sign-in controller without a screen, against the fake cloud: the look-ups that lead
// to the device list, the phone-code check, the user-name and QR sign-ins with their modes, the
// new-device code, and the texts of the shared end of every sign-in. Outcomes are awaited and
// heard through finished().
#include "tests/app/login/login_test_support.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/nas_list/nas_list_rules.h"
#include "nas_core/error/error_extension.h"

#include <QCryptographicHash>
#include <QSignalSpy>

namespace {

using namespace login_test;
using Next = AccountSignInOutcome::Next;

// Adds a controller to the base fixture, built on the services the base sets up, so its life has
// to lie inside theirs.
class AccountSignInControllerTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        // A fatal assertion in the base leaves only the base's own function. Without this check
        // the controller would be built on a half-finished setup.
        if (HasFatalFailure()) {
            return;
        }
        flows = std::make_unique<AccountSignInController>(services(AppRegion::international));
    }

    void TearDown() override
    {
        // Destroyed before the base takes down what the controller was built on.
        flows.reset();
        LoginTest::TearDown();
    }

    // Gives the outcome carried by the latest signal. With no signal it gives a default one, so a
    // test fails on its comparison instead of reading from an empty list.
    static AccountSignInOutcome heard(const QSignalSpy& spy)
    {
        return spy.isEmpty() ? AccountSignInOutcome {} : spy.back().front().value<AccountSignInOutcome>();
    }

    std::unique_ptr<AccountSignInController> flows;
};

// Builds the expected map with the application's own rule, so the tests check the values and leave
// the spelling of the keys to NasListRules. The order is phone, email, language, captcha, origin.
QVariantMap listArguments(const char* phoneNo, const char* email, const char* language, const char* captcha,
    const char* from)
{
    return NasListRules::argumentMap(QString::fromUtf8(phoneNo), QString::fromUtf8(email), QString::fromUtf8(language),
        QString::fromUtf8(captcha), QString::fromUtf8(from));
}

// ---- the look-ups ---------------------------------------------------------------------------------

struct LookUpCase {
    // One request and all it should lead to. The message is a function rather than a text because
    // the rows are built before any test body runs, and so before the locale is set to English.
    const char* name;
    AccountLookupRequest request;
    const char* route; // "": the form stays
    QVariantMap arguments;
    QString (*message)();
};

// GoogleTest finds this by the type's namespace and prints the row's name in a failure; otherwise
// it would dump the raw bytes of the struct.
void PrintTo(const LookUpCase& row, std::ostream* out)
{
    *out << row.name;
}

// For rows that lead on: the message is compared in every row, and here it has to be empty.
QString noMessage()
{
    return {};
}

// Needs no fake cloud, since lookUp returns its outcome directly instead of a task to await.
class AccountLookUpTest : public ::testing::TestWithParam<LookUpCase> { };

TEST_P(AccountLookUpTest, LeadsToTheDeviceListOrSaysWhyNot)
{
    // Set before the look-up, so the controller's text and the expected one come from the same
    // language table.
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
    // Empty services are enough as long as lookUp decides from the request alone; a look-up that
    // called the cloud would have nothing to call.
    const AccountSignInController flows(LoginSdk::Services {});
    const AccountSignInOutcome outcome = flows.lookUp(GetParam().request);
    // The route alone decides the expected step. A row with an empty route also expects empty
    // arguments and stays on the form.
    const bool leads = std::string(GetParam().route).size() > 0;
    EXPECT_EQ(outcome.next, leads ? Next::deviceList : Next::stay);
    EXPECT_EQ(outcome.route, QString::fromUtf8(GetParam().route));
    EXPECT_EQ(outcome.arguments, GetParam().arguments);
    EXPECT_EQ(outcome.message, GetParam().message());
}

using By = AccountLookupRequest::By;
using Purpose = AccountLookupRequest::Purpose;

INSTANTIATE_TEST_SUITE_P(Requests, AccountLookUpTest,
    ::testing::Values(
        LookUpCase {"PhoneSignIn", {By::phone, Purpose::signIn, "13800138000", "CN", "+8613800138000"}, "/login/nasList",
            listArguments("+8613800138000", "", "", "", "login"), noMessage},
        LookUpCase {"PhoneOfAnotherCountry", {By::phone, Purpose::signIn, "91234567", "CN", "+8691234567"}, "", {},
            [] { return nas_file_manager::t().login().enterValidPhoneNumber(); }},
        LookUpCase {"EmptyPhone", {By::phone, Purpose::signIn, "", "CN", "+86"}, "", {},
            [] { return nas_file_manager::t().mine().phoneNumberCannotBeEmpty(); }},
        LookUpCase {"EmailSignInAsTyped", {By::email, Purpose::signIn, "a@b.com", {}, {}}, "/login/nasList",
            listArguments("", "a@b.com", "EN", "", "login"), noMessage},
        LookUpCase {"EmailSignInIsNotTrimmed", {By::email, Purpose::signIn, "a@b.com ", {}, {}}, "", {},
            [] { return nas_file_manager::t().login().enterValidEmail(); }},
        LookUpCase {"PhoneResetIsTrimmed", {By::phone, Purpose::resetPassword, " 13800138000 ", "CN", "+8613800138000"},
            "/nasList", listArguments("+8613800138000", "", "", "", "resetPwd"), noMessage},
        LookUpCase {"EmailResetIsTrimmed", {By::email, Purpose::resetPassword, "  a@b.com ", {}, {}}, "/nasList",
            listArguments("", "a@b.com", "EN", "", "resetPwd"), noMessage}),
    [](const ::testing::TestParamInfo<LookUpCase>& row) { return std::string(row.param.name); });

// ---- the steps against the cloud ------------------------------------------------------------------

TEST_F(AccountSignInControllerTest, AnAcceptedPhoneCodeLeadsToTheListWithTheCode)
{
    // Attached before the call, so the one signal expected below cannot be missed.
    QSignalSpy spy(flows.get(), &AccountSignInController::finished);
    // The typed number has spaces around it on purpose; the check must accept it and still send
    // the joined number.
    PhoneCodeRequest request {QStringLiteral(" 13800138000 "), QStringLiteral("CN"), QStringLiteral("+8613800138000"),
        QString::fromLatin1(CloudEndpoints::defaultSmsCode)};
    const AccountSignInOutcome outcome = await(flows->verifyPhoneCode(std::move(request)));
    EXPECT_EQ(outcome.next, Next::deviceList);
    EXPECT_EQ(outcome.route, QStringLiteral("/login/nasList"));
    // Unlike the plain phone look-up, which leaves both empty, this step fills in the language and
    // the accepted code, so the list page receives the code.
    EXPECT_EQ(outcome.arguments, listArguments("+8613800138000", "", "EN", CloudEndpoints::defaultSmsCode, "login"));
    ASSERT_EQ(spy.size(), 1);
    // The outcome reaches callers twice, as the awaited result and through the signal, and both
    // must agree.
    EXPECT_EQ(heard(spy).arguments, outcome.arguments);
    const auto checked = portalRequests("/tools/phoneCaptchaValid_svr");
    ASSERT_EQ(checked.size(), 1U);
    // A missing field reads as an empty string, so it fails the comparison like a wrong number
    // would.
    EXPECT_EQ(checked.front().jsonBody()->value("phone_no", ""), "+8613800138000");
}

TEST_F(AccountSignInControllerTest, AUserNameSignInEndsHomeWithItsModeAndDigestsOnce)
{
    // The fake cloud keeps the lower-case hex MD5 of the password, not the password itself, so the
    // sign-in only succeeds if the controller sends exactly this form.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash("secret1", QCryptographicHash::Md5).toHex());
    cloudApi->setAccount("tester1", digest.toStdString());
    QSignalSpy spy(flows.get(), &AccountSignInController::finished);
    const AccountSignInOutcome outcome
        = await(flows->signInWithUserName(UserNameSignInRequest {QStringLiteral("tester1"), QStringLiteral("secret1")}));
    EXPECT_EQ(outcome.next, Next::home);
    EXPECT_EQ(outcome.message, table().login().success());
    EXPECT_EQ(SpUtil::getInt(AccountSignInController::loginModeKey), AccountSignInController::loginModeUserName);
    // Waited for rather than checked at once, so the test does not depend on the user being stored
    // by the time the outcome arrives.
    EXPECT_TRUE(waitUntil([this] { return repository->isLogin(); })) << "the signed-in user is stored";
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(heard(spy).next, Next::home);
    const auto signIns = portalRequests("/orvanas/user/login");
    ASSERT_EQ(signIns.size(), 1U);
    // Hashing the digest a second time would give another value, so equality shows that the
    // password was hashed exactly once.
    EXPECT_EQ(signIns.front().jsonBody()->value("pwd_md5", ""), digest.toStdString());
}

TEST_F(AccountSignInControllerTest, ANewDeviceCheckAsksForTheVerificationOfThatUserName)
{
    // With this on, the cloud answers the sign-in by asking for a code, so the outcome is neither
    // home nor a plain failure.
    cloudApi->setNewDeviceCheck(true);
    const AccountSignInOutcome outcome
        = await(flows->signInWithUserName(UserNameSignInRequest {QStringLiteral("tester1"), QStringLiteral("secret1")}));
    EXPECT_EQ(outcome.next, Next::verification);
    // The account and password have to come back in the outcome, because the code requests below
    // are built from this check and nothing else.
    EXPECT_EQ(outcome.check.account, QStringLiteral("tester1"));
    EXPECT_EQ(outcome.check.password, QStringLiteral("secret1"));
    EXPECT_TRUE(outcome.check.byUserName);
    EXPECT_TRUE(outcome.message.isEmpty()) << "the verification replaces any message";

    // The same check serves three attempts in a row: a wrong or empty code gives its own message
    // and leaves the right one still usable.
    NewDeviceCodeRequest wrong {outcome.check, QStringLiteral("000000")};
    EXPECT_EQ(await(flows->confirmNewDevice(wrong)).message, table().common().incorrectVerificationCode());
    NewDeviceCodeRequest empty {outcome.check, QString()};
    EXPECT_EQ(await(flows->confirmNewDevice(empty)).message, table().login().pleaseEnterVerificationCode());
    // Confirming ends in verified, not home: the code step by itself does not report a finished
    // sign-in.
    NewDeviceCodeRequest right {outcome.check, QString::fromLatin1(CloudEndpoints::defaultNewDeviceCode)};
    EXPECT_EQ(await(flows->confirmNewDevice(right)).next, Next::verified);
}

struct QrCase {
    const char* name;
    bool withAccountType;
    int loginMode;
};

// Uses WithParamInterface because the fixture already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class QrCompletionTest : public AccountSignInControllerTest, public ::testing::WithParamInterface<QrCase> { };

TEST_P(QrCompletionTest, StoresTheModeOfTheAccountAndGoesHome)
{
    QSignalSpy spy(flows.get(), &AccountSignInController::finished);
    const AccountSignInOutcome outcome = await(flows->completeQrSignIn(GetParam().withAccountType));
    EXPECT_EQ(outcome.next, Next::home);
    EXPECT_EQ(outcome.message, table().login().success());
    // The mode is read back from the settings, since the outcome itself does not carry it.
    EXPECT_EQ(SpUtil::getInt(AccountSignInController::loginModeKey), GetParam().loginMode);
    EXPECT_EQ(spy.size(), 1);
}

// The modes are written as plain numbers, not as the controller's constants, so renumbering the
// stored values makes these rows fail.
INSTANTIATE_TEST_SUITE_P(Confirmations, QrCompletionTest,
    ::testing::Values(QrCase {"WithAccountType", true, 4}, QrCase {"WithoutAccountType", false, 5}),
    [](const ::testing::TestParamInfo<QrCase>& row) { return std::string(row.param.name); });

// ---- the end every sign-in shares --------------------------------------------------------------

enum class Data { none, noPwd, user };

// The answer's message code and the kind of record that comes with it, since one code can lead to
// different texts depending on the record.
struct ResponseCase {
    const char* name;
    const char* msg;
    Data data;
    std::function<QString()> shown; // empty: nothing shown
};

void PrintTo(const ResponseCase& row, std::ostream* out)
{
    *out << row.name;
}

class FinishSignInTest : public AccountSignInControllerTest, public ::testing::WithParamInterface<ResponseCase> { };

// Every row is an answer marked as failed, passed straight to the shared end without a sign-in
// request, so only the choice of text is under test.
TEST_P(FinishSignInTest, ShowsTheMessagesText)
{
    SdkUserInfo user;
    user.sessionId = QStringLiteral("s");
    // Two of the three records are errors and differ only in their text, "no pwd" or "null"; the
    // third is a full user with a session.
    SdkUserInfoModel data = GetParam().data == Data::user ? SdkUserInfoModel(user)
        : GetParam().data == Data::noPwd                   ? SdkUserInfoModel(SdkUserInfoError {QStringLiteral("no pwd")})
                                                           : SdkUserInfoModel(SdkUserInfoError {QStringLiteral("null")});
    SdkResponse<SdkUserInfoModel> response {false, QString::fromUtf8(GetParam().msg), data};
    const AccountSignInOutcome outcome = await(flows->finishSignIn(response, NewDeviceCheck {}));
    EXPECT_EQ(outcome.next, Next::stay);
    EXPECT_EQ(outcome.message, GetParam().shown ? GetParam().shown() : QString());
    // Matters most for the row that carries a user: a session in the record must not be stored
    // when the answer says the sign-in failed.
    EXPECT_FALSE(repository->isLogin());
}

// MSG_INVALID_USERPWD appears three times because only the "no pwd" record changes its text; with
// "null" or a user it falls back to the general error table. The last row uses a code the
// controller does not list, which gives the cannot-be-connected text.
INSTANTIATE_TEST_SUITE_P(Messages, FinishSignInTest,
    ::testing::Values(
        ResponseCase {"ForbidAlready", "MSG_FORBID_ALREADY", Data::none, [] { return nas_file_manager::t().login().forbidAlready(); }},
        ResponseCase {"NotFound", "MSG_NOTFOUND", Data::none,
            [] { return nas_file_manager::t().login().userNameOrPasswordIncorrect(); }},
        ResponseCase {"NoPasswordSet", "MSG_INVALID_USERPWD", Data::noPwd, [] { return nas_file_manager::t().login().noPwdSet(); }},
        ResponseCase {"InvalidUserPwdNullRecord", "MSG_INVALID_USERPWD", Data::none,
            [] { return ErrorExtension::getErrorCode(QStringLiteral("MSG_INVALID_USERPWD")); }},
        ResponseCase {"InvalidUserPwdWithUser", "MSG_INVALID_USERPWD", Data::user,
            [] { return ErrorExtension::getErrorCode(QStringLiteral("MSG_INVALID_USERPWD")); }},
        ResponseCase {"InvalidParameter", "MSG_INVALID_PARAMETER", Data::none,
            [] { return nas_file_manager::t().login().deviceSwitchFailed(); }},
        ResponseCase {"AccountNotExist", "MSG_ACCOUNT_NOT_EXIST", Data::none,
            [] { return nas_file_manager::t().common().accountDoesNotExist(); }},
        ResponseCase {"Unlisted", "MSG_SOMETHING_NEW", Data::none,
            [] { return nas_file_manager::t().common().deviceCannotBeConnected(); }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AccountSignInControllerTest, AnAcceptedAnswerWithAnErrorRecordShowsItsMessage)
{
    // Success is true and the message empty, so only the record shows that something went wrong.
    // Its text is shown as it is, untranslated.
    SdkResponse<SdkUserInfoModel> response {true, QString(), SdkUserInfoModel(SdkUserInfoError {QStringLiteral("busy")})};
    const AccountSignInOutcome outcome = await(flows->finishSignIn(response, NewDeviceCheck {}));
    EXPECT_EQ(outcome.next, Next::stay);
    EXPECT_EQ(outcome.message, QStringLiteral("busy"));
}

TEST_F(AccountSignInControllerTest, ANewDeviceCheckCarriesTheAccountItWasGiven)
{
    // This has the same shape as the failures above, a false answer with a "null" record; the code
    // alone turns it into a verification.
    SdkResponse<SdkUserInfoModel> response {false, QStringLiteral("MSG_CAPTCHA_ERR"),
        SdkUserInfoModel(SdkUserInfoError {QStringLiteral("null")})};
    // The caller supplies the check, and it must come back unchanged because the answer holds
    // neither the account nor the password.
    const NewDeviceCheck check {QStringLiteral("+8613800138000"), QStringLiteral("pw"), false};
    const AccountSignInOutcome outcome = await(flows->finishSignIn(response, check));
    EXPECT_EQ(outcome.next, Next::verification);
    EXPECT_EQ(outcome.check.account, check.account);
    EXPECT_EQ(outcome.check.password, check.password);
    EXPECT_TRUE(outcome.message.isEmpty());
}

} // namespace
