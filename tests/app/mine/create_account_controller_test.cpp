// Creating sub-accounts without a screen, against the fake device: the checks of each form,
// the bodies sent, the device's refusals, the reload, and the invitation that is copied.
#include "tests/app/mine/mine_test_support.h"

#include "app/pages/mine/create_account_controller.h"
#include "app/pages/widgets/top_header/download_application_widget.h"
#include "app/util/app_language.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/format/md5_extension.h"
#include "tests/support/fake_device/member_endpoints.h"

namespace {

using namespace mine_test;
using Result = NewAccountOutcome::Result;

const nas_file_manager::Translations& table()
{
    return nas_file_manager::t();
}

// A null confirmation means "same as the password", so most callers leave it out. The test is
// isNull() and not isEmpty(): a caller can still pass a non-null empty string to stand for a
// confirmation field left blank.
NewAccountRequest byUserName(QString name, QString password, QString confirmation = {}, QString memo = {})
{
    NewAccountRequest request;
    request.kind = NewAccountKind::userName;
    request.userName = std::move(name);
    // The confirmation copies the password before the next line moves it away. With the two lines
    // swapped, the copy would be taken from a moved-from string.
    request.confirmation = confirmation.isNull() ? password : std::move(confirmation);
    request.password = std::move(password);
    request.memo = std::move(memo);
    return request;
}

// Confirmation and password are equal here, so tests that need them to differ change the request
// afterwards. The last part of the entry is the dialling code joined to the number: for an empty
// number it is still "+86", so the PhoneEmpty row needs a check that looks at the typed number.
NewAccountRequest byPhone(QString number, QString password, QString memo = {})
{
    NewAccountRequest request;
    request.kind = NewAccountKind::phone;
    request.phone = PhoneEntry {QStringLiteral("CN"), number, QStringLiteral("+86") + number};
    request.password = password;
    request.confirmation = std::move(password);
    request.memo = std::move(memo);
    return request;
}

NewAccountRequest byEmail(QString email, QString password)
{
    NewAccountRequest request;
    request.kind = NewAccountKind::email;
    request.email = std::move(email);
    request.password = password;
    request.confirmation = std::move(password);
    return request;
}

// One form and the text it is refused with. The expected text is a translation, so a row tells
// apart two rules only where their texts differ.
struct RuleCase {
    const char* name;
    NewAccountRequest request;
    QString refusal; // empty: accepted
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.name;
}

class CreateAccountRuleTest : public ::testing::TestWithParam<RuleCase> { };

TEST_P(CreateAccountRuleTest, FirstRuleBroken)
{
    EXPECT_EQ(CreateAccountController::refusal(GetParam().request), GetParam().refusal);
}

// Eight characters, a blank and seven more make sixteen. Letters and digits are both present, so
// the blank is the only thing about which the three forms can disagree.
const QString sixteenWithBlank = QStringLiteral("abc12345 defghij");

// The rows come in contrasts. "abcdef" passes the user name form but lacks a digit for phone and
// email, while a blank is refused by the user name form alone. The expected texts are read from
// the translations when the suite is registered, before a test runs, but refusal() reads them
// during the test, so both must see the same language.
INSTANTIATE_TEST_SUITE_P(Forms, CreateAccountRuleTest,
    ::testing::Values(
        RuleCase {"UserNameTakesSixLetters", byUserName(QStringLiteral("family1"), QStringLiteral("abcdef")), QString()},
        RuleCase {"PhoneRefusesSixLetters", byPhone(QStringLiteral("13800138000"), QStringLiteral("abcdef")),
            table().mine().mustIncludeBothBumAndLetters()},
        RuleCase {"EmailRefusesSixLetters", byEmail(QStringLiteral("kid@example.com"), QStringLiteral("abcdef")),
            table().mine().mustIncludeBothBumAndLetters()},
        RuleCase {"UserNameRefusesABlank", byUserName(QStringLiteral("family1"), sixteenWithBlank),
            table().login().passwordCannotContainSpaces()},
        RuleCase {"PhoneTakesABlank", byPhone(QStringLiteral("13800138000"), sixteenWithBlank), QString()},
        RuleCase {"EmailTakesABlank", byEmail(QStringLiteral("kid@example.com"), sixteenWithBlank), QString()},
        RuleCase {"UserNameTooShort", byUserName(QStringLiteral("fam"), QStringLiteral("abc123")),
            table().login().usernameMustBeSixCharactersLong()},
        RuleCase {"UserNameConfirmationDiffers", byUserName(QStringLiteral("family1"), QStringLiteral("abc123"), QStringLiteral("abc124")),
            table().login().twoPasswordDoNotMatch()},
        RuleCase {"PhoneEmpty", byPhone(QString(), QStringLiteral("abc123")), table().mine().phoneNumberCannotBeEmpty()},
        RuleCase {"PhoneInvalid", byPhone(QStringLiteral("123"), QStringLiteral("abc123")), table().login().enterValidPhoneNumber()},
        RuleCase {"PhoneShortPassword", byPhone(QStringLiteral("13800138000"), QStringLiteral("ab1")),
            table().mine().passwordCannotBeLessThanSixCharacters()},
        RuleCase {"EmailInvalid", byEmail(QStringLiteral("kid@"), QStringLiteral("abc123")), table().login().enterValidEmail()}),
    [](const ::testing::TestParamInfo<RuleCase>& param) { return std::string(param.param.name); });

// The password itself is valid, so what is refused is the confirmation. "abc" has three characters
// and fails on length before it is compared; "abc124" is long enough and fails only on the
// comparison. The phone form takes its mismatch text from mine(), the user name form from login().
// The parameterised rows are registered as Forms/CreateAccountRuleTest, so this plain suite can
// share the name.
TEST(CreateAccountRuleTest, PhoneConfirmationIsCheckedThenMatched)
{
    NewAccountRequest request = byPhone(QStringLiteral("13800138000"), QStringLiteral("abc123"));
    request.confirmation = QStringLiteral("abc");
    EXPECT_EQ(CreateAccountController::refusal(request), table().mine().passwordCannotBeLessThanSixCharacters());
    request.confirmation = QStringLiteral("abc124");
    EXPECT_EQ(CreateAccountController::refusal(request), table().mine().passwordEnteredDoNotMatch());
}

// Adds the member endpoints and a signed-in administrator to the base fixture. The controller is
// given the same repository that the tests read, which is how a reload becomes visible to them.
class CreateAccountControllerTest : public MineTest {
protected:
    void SetUp() override
    {
        MineTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the set-up would go on with a device or repository that may not be ready.
        if (HasFatalFailure()) {
            return;
        }
        members.emplace(device);
        signInAsDeviceUser(administrator());
        controller = std::make_unique<CreateAccountController>(CreateAccountController::Services {repository});
    }

    void TearDown() override
    {
        // The reverse of SetUp: the controller goes first, while the endpoints, the repository and
        // the device it works with are still there.
        controller.reset();
        members.reset();
        MineTest::TearDown();
    }

    std::optional<MemberEndpoints> members;
    std::unique_ptr<CreateAccountController> controller;
};

// The three creations build on each other: each adds one member, so the list holds one after the
// first and three at the end. Whole bodies are compared, so a key too many fails as surely as a
// missing one.
TEST_F(CreateAccountControllerTest, EachFormSendsItsBodyAndTheListsReload)
{
    const auto digest = [](const char* password) { return Md5Extension::generateMD5(QString::fromUtf8(password)).toStdString(); };
    // The explicit QString() is null and so falls back to the password; it is there only to reach
    // the memo argument behind it.
    const NewAccountOutcome named = await(controller->create(byUserName(QStringLiteral("family1"), QStringLiteral("abcdef"),
        QString(), QStringLiteral("Living room"))));
    ASSERT_EQ(named.result, Result::done) << named.message.toStdString();
    EXPECT_EQ(lastBody("/orvanas/user/addUser"), std::optional<Json>(Json {{"user_name", "family1"},
        {"pwd_md5", digest("abcdef")}, {"memo", "Living room"}, {"account_type", "userName"}}));
    EXPECT_EQ(named.account.account, QStringLiteral("family1"));
    // Has to be an ASSERT, because the next line reads front(), which is undefined on an empty
    // list.
    ASSERT_EQ(repository->subUserList().size(), 1) << "the holder's lists are reloaded";
    EXPECT_EQ(repository->subUserList().front().userName(), QStringLiteral("family1"));

    const NewAccountOutcome phone = await(controller->create(byPhone(QStringLiteral("13800138000"), QStringLiteral("abc123"))));
    ASSERT_EQ(phone.result, Result::done) << phone.message.toStdString();
    EXPECT_EQ(lastBody("/orvanas/user/addUser"), std::optional<Json>(Json {{"phone_no", "+8613800138000"}, {"pwd_md5", digest("abc123")}}))
        << "the dialling code goes with the number, and no empty memo";
    EXPECT_EQ(phone.account.account, QStringLiteral("13800138000")) << "shown as typed";

    const NewAccountOutcome email = await(controller->create(byEmail(QStringLiteral("kid@example.com"), QStringLiteral("abc123"))));
    ASSERT_EQ(email.result, Result::done);
    EXPECT_EQ(lastBody("/orvanas/user/addUser"), std::optional<Json>(Json {{"email", "kid@example.com"}, {"pwd_md5", digest("abc123")}}));
    EXPECT_EQ(repository->subUserList().size(), 3);
}

TEST_F(CreateAccountControllerTest, ADuplicateIsShownAndARefusedCheckSendsNothing)
{
    // The first creation must succeed, or the second would not meet an existing name and the test
    // would prove nothing about duplicates.
    ASSERT_TRUE(await(controller->create(byUserName(QStringLiteral("family1"), QStringLiteral("abcdef")))).isDone());
    const NewAccountOutcome again = await(controller->create(byUserName(QStringLiteral("family1"), QStringLiteral("abcdef"))));
    EXPECT_EQ(again.result, Result::failed);
    EXPECT_EQ(again.message, ErrorExtension::getErrorCode(NasError::duplicateUser));
    // The count is taken after both user name requests, so the comparison below isolates the phone
    // form. "abcdef" has no digit and ends as refusedInput, whereas a refusal by the device ends
    // as failed.
    const std::size_t sent = requestsTo("/orvanas/user/addUser").size();
    EXPECT_EQ(await(controller->create(byPhone(QStringLiteral("13800138000"), QStringLiteral("abcdef")))).result, Result::refusedInput);
    EXPECT_EQ(requestsTo("/orvanas/user/addUser").size(), sent);
}

TEST_F(CreateAccountControllerTest, ASecondOkWhileTheFirstRunsSendsNothing)
{
    // The delay keeps the first request open for 200 ms, long enough for the second call to meet
    // it. It applies once.
    device.misbehave(PathPattern::exact("/orvanas/user/addUser"), Misbehaviour::answerAfter(std::chrono::milliseconds(200)).times(1));
    // Deliberately not awaited. The next line expects isRunning() at once, so create() must set
    // its running mark before it returns and not when the answer arrives.
    auto first = controller->create(byPhone(QStringLiteral("13800138000"), QStringLiteral("abc123")));
    EXPECT_TRUE(controller->isRunning());
    EXPECT_EQ(await(controller->create(byPhone(QStringLiteral("13800138000"), QStringLiteral("abc123")))).result, Result::busy);
    EXPECT_TRUE(await(std::move(first)).isDone());
    EXPECT_FALSE(controller->isRunning());
    EXPECT_EQ(requestsTo("/orvanas/user/addUser").size(), 1U);
}

// The answer is an HTML page with status 502, so there is no device error code to translate, yet
// the outcome must still carry a text. The last check shows that the running mark is cleared after
// a failure too; otherwise each later attempt would end as busy.
TEST_F(CreateAccountControllerTest, AnUnreachableDeviceFailsWithItsText)
{
    device.misbehave(PathPattern::exact("/orvanas/user/addUser"), Misbehaviour::statusAnswer(502, "<html>bad gateway</html>", "text/html").times(1));
    const NewAccountOutcome outcome = await(controller->create(byEmail(QStringLiteral("kid@example.com"), QStringLiteral("abc123"))));
    EXPECT_EQ(outcome.result, Result::failed);
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_FALSE(controller->isRunning());
}

TEST_F(CreateAccountControllerTest, TheInvitationNamesThePageOfTheDevicesCountryNotTheLanguage)
{
    const CreatedAccount phone {NewAccountKind::phone, QStringLiteral("13800138000"), QStringLiteral("abc123")};
    // Both languages are tried with both country arguments, so a link chosen by the language
    // instead of the argument would fail in one of the two rounds.
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        await(restoreAppLanguage(language));
        const QString domestic = phone.invitationText(QStringLiteral("ZH"));
        const QString international = phone.invitationText(QStringLiteral("EN"));
        EXPECT_TRUE(domestic.contains(DownloadApplicationWidget::downloadPage(QStringLiteral("ZH")).toString()));
        EXPECT_TRUE(international.contains(DownloadApplicationWidget::downloadPage(QStringLiteral("EN")).toString()));
        EXPECT_NE(domestic, international);
        const QStringList lines = domestic.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 3);
        EXPECT_TRUE(domestic.startsWith(table().mine().accountBeenActivated() + QStringLiteral("13800138000")));
        // The newlines on both sides pin the password to a line of its own that is not the last
        // one, which together with the opening line gives the three lines asked for above.
        EXPECT_TRUE(domestic.contains(QLatin1Char('\n') + table().login().password() + QStringLiteral(":abc123\n")));
    }
    // The loop ends in zh_CN, so the language is put back before the remaining checks.
    await(restoreAppLanguage(QStringLiteral("en")));
    const CreatedAccount named {NewAccountKind::userName, QStringLiteral("family1"), QStringLiteral("abcdef")};
    EXPECT_TRUE(named.invitationText(QStringLiteral("EN")).startsWith(table().mine().userAccountBeenActivated() + QStringLiteral("family1")));
    EXPECT_FALSE(named.summary(false).contains(QStringLiteral("abcdef"))) << "masked until revealed";
    EXPECT_TRUE(named.summary(true).contains(QStringLiteral("abcdef")));
    // Without a password the copy button speaks of the number alone and the invitation leaves out
    // its password line.
    const CreatedAccount noPassword {NewAccountKind::phone, QStringLiteral("13800138000"), QString()};
    EXPECT_EQ(noPassword.copyLabel(), table().mine().oneClickCopyPhoneNum());
    EXPECT_EQ(phone.copyLabel(), table().mine().oneClickCopeAccount());
    EXPECT_FALSE(noPassword.invitationText(QStringLiteral("EN")).contains(table().login().password() + QLatin1Char(':')));
}

} // namespace
