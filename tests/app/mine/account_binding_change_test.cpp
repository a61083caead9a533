// The binding and the change of a phone number, an e-mail address or a user name without a
// screen, against the fake device and the fake cloud: the bodies, the codes the cloud sent, the
// records kept and the texts of the answers.
#include "tests/app/mine/mine_test_support.h"

#include "app/pages/mine/account_binding_controller.h"
#include "app/pages/mine/account_change_controller.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/error/kit_error_extension.h"
#include "nas_core/i18n/strings.g.h"

#include <QSignalSpy>

namespace {

using namespace mine_test;
using namespace std::chrono_literals;
using Result = AccountOutcome::Result;

const QString number = QStringLiteral("13800138000");
const QString fullNumber = QStringLiteral("+8613800138000");
const std::string fullNumberText = "+8613800138000";
// The country, the national number and the full number with its prefix. It copies the constants
// above, so it must stay below them: globals in one file are initialised from top to bottom.
const PhoneEntry phone {QStringLiteral("CN"), number, fullNumber};
// The code the fake cloud sends by default. It is accepted only once it has been sent to the
// account in question, so a test that leaves out codeSentTo() uses the same text as a wrong code.
const QString code = QString::fromLatin1(SentCodes::defaultCode);

const nas_file_manager::Translations& table()
{
    return nas_file_manager::t();
}

class BindingControllerTest : public MineTest {
protected:
    void SetUp() override
    {
        MineTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        nas_core::LocaleSettings::setLocaleSync(nas_core::AppLocale::en);
        // The account starts with nothing bound, so any number, address or name found later was
        // put there by the test.
        signInWith(Json {{"phone", ""}, {"phone_name", ""}, {"email", ""}, {"user_name", ""}});
        binding = std::make_unique<AccountBindingController>(services());
    }
    void TearDown() override
    {
        // The controller was built on the base fixture's services, so it is destroyed before the
        // base takes them down.
        binding.reset();
        MineTest::TearDown();
    }

    std::unique_ptr<AccountBindingController> binding;
};

// ---- code requests ------------------------------------------------------------------------------

TEST_F(BindingControllerTest, ACodeGoesToAValidNumberOnlyAndIsTheOneTheDeviceTakes)
{
    // The number 123 is too short for CN. The refusal must come from the local check, which the
    // empty request list below confirms.
    EXPECT_FALSE(await(binding->requestPhoneCode(PhoneEntry {QStringLiteral("CN"), QStringLiteral("123"), QStringLiteral("+86123")})));
    ASSERT_EQ(loginToasts.size(), 1U);
    EXPECT_EQ(loginToasts.back(), table().login().enterValidPhoneNumber());
    EXPECT_TRUE(portalRequests("/orvanas/user/getCaptcha").empty()) << "nothing went to the cloud";

    EXPECT_TRUE(await(binding->requestPhoneCode(phone)));
    EXPECT_EQ(loginToasts.back(), table().login().verificationCodeSentSuccess());
    const auto sent = portalRequests("/orvanas/user/getCaptcha");
    // One request in total, although two were asked for: the invalid number did not add any.
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent.front().jsonBody()->value("phone_no", ""), fullNumberText);
    // The fake cloud now takes this code for this number, so the request has registered the pair
    // that a later binding needs.
    EXPECT_TRUE(codes->accepts(fullNumberText, SentCodes::defaultCode));

    EXPECT_FALSE(await(binding->requestEmailCode(QStringLiteral("nobody"))));
    EXPECT_EQ(loginToasts.back(), table().login().enterValidEmail());
    EXPECT_TRUE(await(binding->requestEmailCode(QStringLiteral("owner@example.com"))));
    EXPECT_TRUE(codes->accepts("owner@example.com", SentCodes::defaultCode));
}

// ---- bodies -------------------------------------------------------------------------------------

struct AccountTypeCase {
    const char* name;
    int loginMode;
    bool email;
    // The "account_type" expected in the body. It depends on the sign-in mode and on what is being
    // bound.
    const char* accountType;
};

class BindingAccountTypeTest : public BindingControllerTest, public ::testing::WithParamInterface<AccountTypeCase> { };

TEST_P(BindingAccountTypeTest, FollowsHowTheUserSignedIn)
{
    setLoginMode(GetParam().loginMode);
    AccountOutcome outcome;
    if (GetParam().email) {
        // The code has to be on record for the very account being bound, or the binding would be
        // refused.
        codeSentTo("owner@example.com");
        outcome = await(binding->bindEmail(AccountEmailRequest {QStringLiteral("owner@example.com"), code}));
    } else {
        codeSentTo(fullNumberText);
        outcome = await(binding->bindPhone(AccountPhoneRequest {phone, code}));
    }
    EXPECT_EQ(outcome.result, Result::done);
    const auto body = lastBody("/orvanas/user/accountBinding");
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->value("account_type", ""), GetParam().accountType);
    EXPECT_EQ(body->value("addType", ""), GetParam().email ? "addEMail" : "addPhone");
    EXPECT_EQ(body->value("captcha", ""), SentCodes::defaultCode);
    // Only the field being bound may be present; an empty "phone" beside an "email" would fail
    // here.
    EXPECT_EQ(body->contains("phone"), !GetParam().email);
    EXPECT_EQ(body->contains("email"), GetParam().email);
    EXPECT_FALSE(body->contains("user_name"));
}

// The type never names the kind being bound. A phone bound after a phone sign-in gives "email",
// and an address bound after an e-mail sign-in gives "phone"; a user name sign-in gives "userName"
// for both.
INSTANTIATE_TEST_SUITE_P(Table, BindingAccountTypeTest,
    ::testing::Values(AccountTypeCase {"PhoneAfterUserName", AccountSignInController::loginModeUserName, false, "userName"},
        AccountTypeCase {"PhoneAfterEmail", AccountSignInController::loginModeEmail, false, "email"},
        AccountTypeCase {"PhoneAfterPhone", AccountSignInController::loginModePhone, false, "email"},
        AccountTypeCase {"EmailAfterUserName", AccountSignInController::loginModeUserName, true, "userName"},
        AccountTypeCase {"EmailAfterPhone", AccountSignInController::loginModePhone, true, "phone"},
        AccountTypeCase {"EmailAfterEmail", AccountSignInController::loginModeEmail, true, "phone"}),
    [](const ::testing::TestParamInfo<AccountTypeCase>& param) { return std::string(param.param.name); });

TEST_F(BindingControllerTest, ABoundPhoneBecomesTheCurrentStoredRecord)
{
    codeSentTo(fullNumberText);
    QSignalSpy spy(binding.get(), &AccountBindingController::finished);
    const AccountOutcome outcome = await(binding->bindPhone(AccountPhoneRequest {phone, code}));
    EXPECT_EQ(outcome.result, Result::done);
    EXPECT_EQ(outcome.message, table().mine().bindPhoneSuccess());
    // A bound phone keeps the page open, whereas a bound e-mail address asks to leave it.
    EXPECT_FALSE(outcome.leavePage);
    EXPECT_EQ(spy.size(), 1);
    EXPECT_EQ(repository->phone(), fullNumber);
    // The repository's copy and the database row are checked separately, because a binding that
    // updated only the memory would be lost at the next start.
    const auto stored = await(database().userDao().getUserInfo());
    ASSERT_TRUE(stored.ok() && stored.value().has_value());
    EXPECT_EQ(stored.value()->userInfo.phone, fullNumber) << "stored as the current row";
}

TEST_F(BindingControllerTest, PhoneBindingRefusalsSayWhy)
{
    // No code has been sent to this number yet, so the refusal is about the code and nothing else.
    const AccountOutcome wrongCode = await(binding->bindPhone(AccountPhoneRequest {phone, QStringLiteral("000000")}));
    EXPECT_EQ(wrongCode.result, Result::failed);
    // This refusal is put together from a general text, a colon and the text of the error code.
    // The duplicate below shows the text of its code alone.
    EXPECT_EQ(wrongCode.message, table().mine().bindPhoneFailed() + QStringLiteral(": ")
            + ErrorExtension::getErrorCode(QStringLiteral("MSG_CAPTCHA_ERR")));

    codeSentTo(fullNumberText);
    // The code is now valid, so the only reason left for a refusal is that another account holds
    // the number.
    accounts->setTakenAccounts({fullNumberText});
    const AccountOutcome duplicate = await(binding->bindPhone(AccountPhoneRequest {phone, code}));
    EXPECT_EQ(duplicate.message, ErrorExtension::getErrorCode(QStringLiteral("MSG_DUPLICATE_USER")));

    // From here the binding call fails as a whole, and the message depends on what was being
    // bound: one text for the phone and another for the address.
    accounts->setBindingServiceFails(true);
    const AccountOutcome outer = await(binding->bindPhone(AccountPhoneRequest {phone, code}));
    EXPECT_EQ(outer.message, table().login().newPhoneNumberCannotBeSameAsOriginal());
    // No code was sent to this address, yet the text is not the one for a wrong code: the failure
    // of the service decides the message.
    const AccountOutcome outerEmail
        = await(binding->bindEmail(AccountEmailRequest {QStringLiteral("owner@example.com"), code}));
    EXPECT_EQ(outerEmail.message, table().mine().newEmailCannotBeSameAsOriginal());
    EXPECT_EQ(repository->phone(), QString()) << "nothing bound";
}

TEST_F(BindingControllerTest, TheChecksComeBeforeAnyRequest)
{
    // Each call breaks one rule: no number, no code, an address without a domain, and a user name
    // with a space. The code is present where it is not the subject, so each message has one
    // cause.
    const AccountOutcome noNumber = await(binding->bindPhone(AccountPhoneRequest {PhoneEntry {QStringLiteral("CN"), {}, {}}, code}));
    EXPECT_EQ(noNumber.message, table().mine().phoneNumberCannotBeEmpty());
    const AccountOutcome noCode = await(binding->bindPhone(AccountPhoneRequest {phone, QString()}));
    EXPECT_EQ(noCode.message, table().login().pleaseEnterVerificationCode());
    const AccountOutcome badAddress = await(binding->bindEmail(AccountEmailRequest {QStringLiteral("a@"), code}));
    EXPECT_EQ(badAddress.message, table().login().enterValidEmail());
    const AccountOutcome badName = await(binding->bindUserName(AccountUserNameRequest {QStringLiteral("abc 123")}));
    EXPECT_EQ(badName.message, table().login().spacesAreNotAllowed());
    // One check at the end covers all four calls, since a single request from any of them would
    // make the list non-empty.
    EXPECT_TRUE(requestsTo("/orvanas/user/accountBinding").empty());
}

TEST_F(BindingControllerTest, AnEmailBindingLeavesThePage)
{
    codeSentTo("owner@example.com");
    const AccountOutcome outcome = await(binding->bindEmail(AccountEmailRequest {QStringLiteral("owner@example.com"), code}));
    EXPECT_EQ(outcome.message, table().mine().bindEmailSuccess());
    EXPECT_TRUE(outcome.leavePage);
    // The record may follow after the outcome has been returned, so the test waits for the new
    // address and does not read it at once.
    EXPECT_TRUE(waitUntil([this] { return repository->userInfo()->email == QStringLiteral("owner@example.com"); }));
}

TEST_F(BindingControllerTest, AUserNameBindingNamesThePhoneOrTheAddressAndReadsTheKitsTable)
{
    setLoginMode(AccountSignInController::loginModeUserName);
    const AccountOutcome outcome = await(binding->bindUserName(AccountUserNameRequest {QStringLiteral("tester01")}));
    EXPECT_EQ(outcome.message, table().mine().bindUserAccountSuccessfully());
    // The mode is the user name's, yet the type is "email": when a user name is bound, the type
    // depends on the account's phone. Without one it is "email"; with one, as after the second
    // sign-in, it is "phone".
    EXPECT_EQ(*lastBody("/orvanas/user/accountBinding"),
        (Json {{"addType", "addUserName"}, {"account_type", "email"}, {"user_name", "tester01"}}));
    EXPECT_EQ(repository->userAccount(), QStringLiteral("tester01"));

    // Signing in again replaces the record with one that has a phone and no user name, so the
    // second binding starts afresh.
    signInWith(Json {{"phone", fullNumberText}, {"user_name", ""}});
    accounts->setTakenAccounts({"tester02"});
    const AccountOutcome taken = await(binding->bindUserName(AccountUserNameRequest {QStringLiteral("tester02")}));
    EXPECT_EQ(lastBody("/orvanas/user/accountBinding")->value("account_type", ""), "phone");
    EXPECT_EQ(taken.result, Result::failed);
    // The text comes from nas_core::ErrorExtension and not from the unqualified ErrorExtension
    // that the phone refusals use, so the two lookups must not be swapped.
    EXPECT_EQ(taken.message, nas_core::ErrorExtension::getErrorCode(QStringLiteral("MSG_DUPLICATE_USER")));
}

// ---- changes ------------------------------------------------------------------------------------

class ChangeControllerTest : public MineTest {
protected:
    void SetUp() override
    {
        MineTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        nas_core::LocaleSettings::setLocaleSync(nas_core::AppLocale::en);
        // All three accounts are filled in: a change needs something to replace, and the cases for
        // an account's own number and address use these same values.
        signInWith(Json {{"phone", "+8613900139000"}, {"phone_name", "+8613900139000"}, {"email", "old@example.com"},
            {"user_name", "tester01"}});
        change = std::make_unique<AccountChangeController>(services());
    }
    void TearDown() override
    {
        change.reset();
        MineTest::TearDown();
    }

    std::unique_ptr<AccountChangeController> change;
};

TEST_F(ChangeControllerTest, ANewPhoneNumberIsTheNewSignInName)
{
    codeSentTo(fullNumberText);
    const AccountOutcome outcome = await(change->changePhone(AccountPhoneRequest {phone, code}));
    EXPECT_EQ(outcome.result, Result::done);
    EXPECT_EQ(outcome.message, table().mine().phoneNumberModifySuccess());
    // The outcome carries the full number with its prefix, because that is the name for the next
    // sign-in.
    EXPECT_EQ(outcome.newLogin, fullNumber);
    // The body holds the new number and the code alone; the old number is not sent.
    EXPECT_EQ(*lastBody("/orvanas/user/modifyPhoneNo"), (Json {{"phone_no", fullNumberText}, {"captcha", SentCodes::defaultCode}}));
}

struct OuterCase {
    const char* name;
    bool email;
    bool taken; // another account holds it; else it is the account's own
    // A plain function pointer, which a lambda without captures converts to. It is called inside
    // the test, so the text is looked up after SetUp has set the language.
    QString (*expected)();
};

class OuterServiceSplitTest : public ChangeControllerTest, public ::testing::WithParamInterface<OuterCase> { };

TEST_P(OuterServiceSplitTest, ByTheAnswersMsg)
{
    // Picks the account from the two flags: a taken one is new to this user, and one not taken is
    // the value that SetUp signed in with.
    const std::string account = GetParam().email ? (GetParam().taken ? "new@example.com" : "old@example.com")
                                                 : (GetParam().taken ? fullNumberText : "+8613900139000");
    // The code is valid in all four cases, so a refusal can only be about the account itself.
    codeSentTo(account);
    if (GetParam().taken) {
        accounts->setTakenAccounts({account});
    }
    // The full number is split for the phone entry by dropping the three characters of "+86":
    // "+8613900139000" gives "13900139000".
    const AccountOutcome outcome = GetParam().email
        ? await(change->changeEmail(AccountEmailRequest {QString::fromStdString(account), code}))
        : await(change->changePhone(AccountPhoneRequest {
            PhoneEntry {QStringLiteral("CN"), QString::fromStdString(account).mid(3), QString::fromStdString(account)}, code}));
    EXPECT_EQ(outcome.result, Result::failed);
    EXPECT_EQ(outcome.message, GetParam().expected());
}

INSTANTIATE_TEST_SUITE_P(Table, OuterServiceSplitTest,
    ::testing::Values(OuterCase {"PhoneOfAnotherAccount", false, true, [] { return table().mine().phoneNumberAlreadyRegistered(); }},
        OuterCase {"PhoneAlreadyTheAccounts", false, false, [] { return table().login().newPhoneNumberCannotBeSameAsOriginal(); }},
        OuterCase {"EmailOfAnotherAccount", true, true, [] { return table().mine().emailAlreadyRegistered(); }},
        OuterCase {"EmailAlreadyTheAccounts", true, false, [] { return table().mine().newEmailCannotBeSameAsOriginal(); }}),
    [](const ::testing::TestParamInfo<OuterCase>& param) { return std::string(param.param.name); });

TEST_F(ChangeControllerTest, AChangeWithAWrongCodeShowsTheCodesText)
{
    // No code was sent to the new address, so the default code counts as wrong here.
    const AccountOutcome outcome = await(change->changeEmail(AccountEmailRequest {QStringLiteral("new@example.com"), code}));
    EXPECT_EQ(outcome.message, ErrorExtension::getErrorCode(NasError::captchaError));
    // A failed change must not hand out a new sign-in name, or the caller could switch to an
    // account that does not exist.
    EXPECT_TRUE(outcome.newLogin.isEmpty());
}

TEST_F(ChangeControllerTest, ANewEmailIsTheTypedAddress)
{
    codeSentTo("new@example.com");
    const AccountOutcome outcome = await(change->changeEmail(AccountEmailRequest {QStringLiteral("new@example.com"), code}));
    EXPECT_EQ(outcome.message, table().mine().modifyEmailSuccess());
    // For an address the new sign-in name is just what was typed, with nothing added.
    EXPECT_EQ(outcome.newLogin, QStringLiteral("new@example.com"));
}

TEST_F(ChangeControllerTest, AUserNameChangesOnceInSevenDaysOnTheDevicesClock)
{
    // The time is shared with the callback passed to setNow(), which holds its own reference to
    // it. It is atomic so that the test can move it on while another thread reads it.
    auto deviceNow = std::make_shared<std::atomic<std::int64_t>>(1'700'000'000);
    accounts->setNow([deviceNow] { return std::chrono::system_clock::time_point(std::chrono::seconds(deviceNow->load())); });
    const AccountOutcome first = await(change->changeUserName(AccountUserNameRequest {QStringLiteral("tester02")}));
    EXPECT_EQ(first.result, Result::done);
    EXPECT_EQ(first.message, table().login().accountChangedSuccessfully());
    EXPECT_EQ(repository->userAccount(), QStringLiteral("tester02")) << "the record read afresh";

    *deviceNow += 6 * 24 * 3600;
    // Six days are 518,400 seconds, less than the 604,800 of seven days, so the change is refused
    // and the name stays tester02.
    const AccountOutcome again = await(change->changeUserName(AccountUserNameRequest {QStringLiteral("tester03")}));
    EXPECT_EQ(again.result, Result::failed);
    EXPECT_EQ(again.message, nas_core::t().errorCode().onlyChangeOnceEvery7Days());
    EXPECT_EQ(repository->userAccount(), QStringLiteral("tester02"));

    *deviceNow += 24 * 3600;
    // One more day makes exactly seven since the first change, and that is enough. The refused
    // attempt in between did not start the waiting time again.
    EXPECT_EQ(await(change->changeUserName(AccountUserNameRequest {QStringLiteral("tester03")})).result, Result::done);
}

} // namespace
