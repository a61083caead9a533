// The plain rules of the account area: the tabs per account, the header's texts, the checks of
// what is typed (their order), the names shown and the menu's rules.
#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/mine/account_rules.h"
#include "app/pages/mine/account_tabs.h"
#include "app/pages/mine/mine_menu_rules.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/repository/user_repository.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using AccountTabs::Tab;

// Looks the texts up at the moment of the call, in the language set by then. Being a plain
// function, it can be used from the lambdas in the case tables, which capture nothing and so
// convert to function pointers.
const auto& table()
{
    return nas_file_manager::t();
}

class AccountRulesTest : public ::testing::Test {
protected:
    // English is fixed before each test because several expectations are written out as English
    // literals, such as "Inactive" and "Account nickname"; another language left set would break
    // them.
    void SetUp() override { nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en); }
};

// ---- tabs ---------------------------------------------------------------------------------------

struct TabsCase {
    const char* name;
    const char* userName;
    const char* phone;
    const char* email;
    // How the user signed in, which is separate from the identifiers on the record: a user name
    // may exist although the sign-in was by phone.
    int loginMode;
    bool administrator;
    std::vector<Tab> tabs;
};

class AccountTabsTest : public AccountRulesTest, public ::testing::WithParamInterface<TabsCase> { };

TEST_P(AccountTabsTest, FollowTheSignInTheIdentifiersAndTheRole)
{
    SdkUserInfo user;
    user.username = QString::fromUtf8(GetParam().userName);
    user.phone = QString::fromUtf8(GetParam().phone);
    user.email = QString::fromUtf8(GetParam().email);
    // Vectors are equal only with the same tabs in the same order, so moving a tab fails the test
    // too.
    EXPECT_EQ(AccountTabs::tabsFor(user, GetParam().loginMode, GetParam().administrator), GetParam().tabs);
}

// Nickname, password and status open each list. The user name tab depends on the sign-in: by user
// name it is change when there is one and bind when there is none, and after a phone sign-in
// "tester01" brings no such tab. Phone and email give change when filled and bind when empty,
// whatever the sign-in. An administrator gets cancel at the end. So "tester01" as administrator,
// with no phone or email, has seven tabs: the three, changeUserName, bindPhone, bindEmail and
// cancel.
INSTANTIATE_TEST_SUITE_P(Table, AccountTabsTest,
    ::testing::Values(
        TabsCase {"PhoneUserWithAPhoneAndNoEmail", "", "+8613800138000", "", AccountSignInController::loginModePhone, false,
            {Tab::nickname, Tab::password, Tab::status, Tab::changePhone, Tab::bindEmail}},
        TabsCase {"AdministratorWithAUserName", "tester01", "", "", AccountSignInController::loginModeUserName, true,
            {Tab::nickname, Tab::password, Tab::status, Tab::changeUserName, Tab::bindPhone, Tab::bindEmail, Tab::cancel}},
        TabsCase {"UserNameButSignedInByPhone", "tester01", "", "a@b.cn", AccountSignInController::loginModePhone, false,
            {Tab::nickname, Tab::password, Tab::status, Tab::bindPhone, Tab::changeEmail}},
        TabsCase {"UserNameSignInWithoutOne", "", "", "", AccountSignInController::loginModeUserName, false,
            {Tab::nickname, Tab::password, Tab::status, Tab::bindUserName, Tab::bindPhone, Tab::bindEmail}},
        TabsCase {"AdministratorByEmail", "", "", "a@b.cn", AccountSignInController::loginModeEmail, true,
            {Tab::nickname, Tab::password, Tab::status, Tab::bindPhone, Tab::changeEmail, Tab::cancel}}),
    [](const ::testing::TestParamInfo<TabsCase>& param) { return std::string(param.param.name); });

TEST_F(AccountRulesTest, TabTitlesAreTheTableTexts)
{
    // Written out as a literal, so this line also ties the table text itself, while the lines
    // below follow the table if its wording changes.
    EXPECT_EQ(AccountTabs::titleOf(Tab::nickname), QStringLiteral("Account nickname"));
    EXPECT_EQ(AccountTabs::titleOf(Tab::changePhone), table().mine().modifyMobilePhoneNumber());
    EXPECT_EQ(AccountTabs::titleOf(Tab::bindUserName), table().login().bindingUserAccount());
    EXPECT_EQ(AccountTabs::titleOf(Tab::cancel), table().mine().cancelAccount());
}

// ---- header -------------------------------------------------------------------------------------

struct NameCase {
    const char* name;
    const char* userName;
    const char* phoneName;
    const char* email;
    const char* shown;
};

class AccountNameTest : public AccountRulesTest, public ::testing::WithParamInterface<NameCase> { };

TEST_P(AccountNameTest, TheSecondLineStartsWithTheFirstIdentifierThereIs)
{
    SdkUserInfo user;
    user.username = QString::fromUtf8(GetParam().userName);
    user.phoneName = QString::fromUtf8(GetParam().phoneName);
    user.email = QString::fromUtf8(GetParam().email);
    EXPECT_EQ(AccountTabs::accountName(user), QString::fromUtf8(GetParam().shown));
}

// User name comes before phone name, and phone name before email. The first case fills all three
// and shows just "tester01 - ". The separator stays even when there is no identifier, as the text
// after it is not part of this function's result.
INSTANTIATE_TEST_SUITE_P(Table, AccountNameTest,
    ::testing::Values(NameCase {"UserName", "tester01", "13800138000", "a@b.cn", "tester01 - "},
        NameCase {"PhoneName", "", "13800138000", "a@b.cn", "13800138000 - "},
        NameCase {"Email", "", "", "a@b.cn", "a@b.cn - "}, NameCase {"None", "", "", "", " - "}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

TEST_F(AccountRulesTest, RoleDisplayNameAndStatus)
{
    EXPECT_EQ(AccountTabs::roleText(true), table().login().adminAccount());
    EXPECT_EQ(AccountTabs::roleText(false), table().login().generalAccount());
    SdkUserInfo user;
    user.nickName = QStringLiteral("Nick");
    // The first argument is the name just typed. While it is empty the record's nickname is shown;
    // once filled it wins, as "Typed" does over "Nick" on the next line.
    EXPECT_EQ(AccountTabs::displayName(QString(), user), QStringLiteral("Nick"));
    EXPECT_EQ(AccountTabs::displayName(QStringLiteral("Typed"), user), QStringLiteral("Typed"));
    EXPECT_EQ(AccountTabs::statusText(0), QStringLiteral("Inactive"));
    EXPECT_EQ(AccountTabs::statusText(5), QStringLiteral("Normal"));
    EXPECT_EQ(AccountTabs::statusText(10), QStringLiteral("Disabled"));
    // Codes other than 0, 5 and 10 tried here come back as their decimal digits, so a status
    // without a text is still visible.
    EXPECT_EQ(AccountTabs::statusText(7), QStringLiteral("7")) << "an unknown code shows itself";
    EXPECT_EQ(AccountTabs::statusText(-1), QStringLiteral("-1")) << "a record without a status";
}

// ---- checks -------------------------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    const char* input;
    // A function and not a text, because the case tables are built before the fixture sets the
    // language. The lookup then happens inside the test, when English is in place.
    QString (*expected)();
};

class NicknameRefusalTest : public AccountRulesTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(NicknameRefusalTest, OfTheTrimmedText)
{
    // The rule expects text that is already trimmed, so the test trims first, as the nickname flow
    // does. "   " arrives as an empty text and asks for a nickname, and "  a  " arrives as one
    // letter and is too short.
    EXPECT_EQ(AccountRules::nicknameRefusal(QString::fromUtf8(GetParam().input).trimmed()), GetParam().expected());
}

// An empty expected text means accepted. The literal with `\x07` is split in two because a hex
// escape takes in all hex digits that follow, and "cd" would become part of it. The line break
// survives trimming since it stands inside the text. Length is bounded on both sides by one
// message: one letter and twenty-six letters give the same text.
INSTANTIATE_TEST_SUITE_P(Table, NicknameRefusalTest,
    ::testing::Values(RefusalCase {"Empty", "   ", [] { return table().login().pleaseEnterNickname(); }},
        RefusalCase {"OneLetterInBlanks", "  a  ", [] { return table().mine().nicknameMustLong(); }},
        RefusalCase {"TwoLetters", " ab ", [] { return QString(); }},
        RefusalCase {"ControlCharacter", "ab\x07" "cd", [] { return table().file().cannotContainSpecialCharacters(); }},
        RefusalCase {"LineBreakInside", "ab\ncd", [] { return table().file().cannotContainSpecialCharacters(); }},
        RefusalCase {"DirectionControl", "ab\u202Ecd", [] { return table().file().cannotContainSpecialCharacters(); }},
        RefusalCase {"TwentySixLetters", "abcdefghijklmnopqrstuvwxyz", [] { return table().mine().nicknameMustLong(); }},
        RefusalCase {"Chinese", "测试昵称", [] { return QString(); }}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

struct PasswordCase {
    const char* name;
    const char* current;
    const char* next;
    const char* confirmation;
    QString (*expected)();
};

class PasswordRefusalTest : public AccountRulesTest, public ::testing::WithParamInterface<PasswordCase> { };

TEST_P(PasswordRefusalTest, InTheirOrder)
{
    // The three texts go in the order current, new, confirmation; all are strings, so swapping two
    // would still compile.
    const PasswordChangeRequest request {QString::fromUtf8(GetParam().current), QString::fromUtf8(GetParam().next),
        QString::fromUtf8(GetParam().confirmation)};
    EXPECT_EQ(AccountRules::passwordRefusal(request), GetParam().expected());
}

// Several inputs break more than one rule, which fixes the order. Three empty fields count as
// unchanged before they count as empty. With "abc123" as current and nothing new, the two differ,
// so emptiness is reported, ahead of the length rule that zero characters also break. "12345" is
// too short and has no letter, and the length is named first. An empty current password is
// accepted in the last case, as for an account setting its first one.
INSTANTIATE_TEST_SUITE_P(Table, PasswordRefusalTest,
    ::testing::Values(
        PasswordCase {"AllEmptyIsTheSameAsTheOriginal", "", "", "", [] { return table().login().newPasswordCannotBeSameAsOriginal(); }},
        PasswordCase {"SameAsCurrent", "abc123", "abc123", "abc123", [] { return table().login().newPasswordCannotBeSameAsOriginal(); }},
        PasswordCase {"NewEmpty", "abc123", "", "", [] { return table().login().passwordCannotBeEmpty(); }},
        PasswordCase {"FiveDigits", "", "12345", "12345", [] { return table().mine().passwordCannotBeLessThanSixCharacters(); }},
        PasswordCase {"SixLettersNoDigit", "", "abcdef", "abcdef", [] { return table().mine().mustIncludeBothBumAndLetters(); }},
        PasswordCase {"ConfirmationDiffers", "", "abc123", "abc124", [] { return table().login().twoPasswordDoNotMatch(); }},
        PasswordCase {"FirstPassword", "", "abc123", "abc123", [] { return QString(); }}),
    [](const ::testing::TestParamInfo<PasswordCase>& param) { return std::string(param.param.name); });

class UserNameRefusalTest : public AccountRulesTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(UserNameRefusalTest, TheSignInFormsRules)
{
    // Unlike the nickname, the input is passed on untrimmed, so a blank counts against the user
    // name.
    EXPECT_EQ(AccountRules::userNameRefusal(QString::fromUtf8(GetParam().input)), GetParam().expected());
}

// The specific reasons come before the general one: "abc 123" and "abcdef中" also hold something
// other than letters and digits, yet get the texts on spaces and on Chinese characters. Only
// "abc_123" falls through to the general text. "abcde" has five characters and misses the minimum
// of six by one.
INSTANTIATE_TEST_SUITE_P(Table, UserNameRefusalTest,
    ::testing::Values(RefusalCase {"Empty", "", [] { return table().login().usernameCannotBeEmpty(); }},
        RefusalCase {"FiveLetters", "abcde", [] { return table().login().usernameMustBeSixCharactersLong(); }},
        RefusalCase {"Blank", "abc 123", [] { return table().login().spacesAreNotAllowed(); }},
        RefusalCase {"Chinese", "abcdef中", [] { return table().login().noChineseCharactersAllowed(); }},
        RefusalCase {"Underscore", "abc_123", [] { return table().login().onlyLettersAndNumbers(); }},
        RefusalCase {"LettersAndDigits", "abc123", [] { return QString(); }}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

TEST_F(AccountRulesTest, PhoneEmailAndCodeChecks)
{
    // The number part is empty although the full number still holds the dialling code "+86", so a
    // bare code counts as nothing entered and not as an invalid number.
    EXPECT_EQ(AccountRules::phoneRefusal(PhoneEntry {QStringLiteral("CN"), QString(), QStringLiteral("+86")}),
        table().mine().phoneNumberCannotBeEmpty());
    // Here there is something to judge, so the answer moves from empty to invalid: three digits
    // are no valid number for the country given.
    EXPECT_EQ(AccountRules::phoneRefusal(PhoneEntry {QStringLiteral("CN"), QStringLiteral("123"), QStringLiteral("+86123")}),
        table().login().enterValidPhoneNumber());
    EXPECT_EQ(AccountRules::phoneRefusal(
                  PhoneEntry {QStringLiteral("CN"), QStringLiteral("13800138000"), QStringLiteral("+8613800138000")}),
        QString());
    EXPECT_EQ(AccountRules::emailRefusal(QStringLiteral("not-an-address")), table().login().enterValidEmail());
    EXPECT_EQ(AccountRules::emailRefusal(QStringLiteral("owner@example.com")), QString());
    EXPECT_EQ(AccountRules::codeRefusal(QString()), table().login().pleaseEnterVerificationCode());
    EXPECT_EQ(AccountRules::codeRefusal(QStringLiteral("135790")), QString());
}

TEST_F(AccountRulesTest, DirectionControlsInNamesShowAsTheirCodes)
{
    EXPECT_EQ(AccountRules::visibleName(QStringLiteral("plain")), QStringLiteral("plain"));
    // The override character would make the text after it run from right to left on screen, so a
    // name ending in ".exe" could seem to end in ".txt". Showing the code in its place keeps the
    // letters in their stored order.
    EXPECT_EQ(AccountRules::visibleName(QString::fromUtf8("ab\u202Etxt.exe")), QStringLiteral("ab<U+202E>txt.exe"));
    // Both the character that opens an isolated run and the one that closes it are replaced, each
    // where it stood.
    EXPECT_EQ(AccountRules::visibleName(QString::fromUtf8("\u2066x\u2069")), QStringLiteral("<U+2066>x<U+2069>"));
    // Other characters outside ASCII stay as they are; the replacement is for direction controls.
    EXPECT_EQ(AccountRules::visibleName(QString::fromUtf8("张三")), QString::fromUtf8("张三"));
}

// ---- menu ---------------------------------------------------------------------------------------

TEST_F(AccountRulesTest, TheSwitchRowGoesAfterAUserNameSignIn)
{
    EXPECT_FALSE(MineMenuRules::showsSwitchRow(AccountSignInController::loginModeUserName));
    EXPECT_TRUE(MineMenuRules::showsSwitchRow(AccountSignInController::loginModePhone));
    EXPECT_TRUE(MineMenuRules::showsSwitchRow(AccountSignInController::loginModeEmail));
    // Zero is passed as a bare number and shows the row too, so of the modes tried here the user
    // name sign-in alone hides it.
    EXPECT_TRUE(MineMenuRules::showsSwitchRow(0));
    // An empty version still gives the prefix, so the line is "v" and not an empty text.
    EXPECT_EQ(MineMenuRules::versionLine(QString()), QStringLiteral("v"));
    EXPECT_EQ(MineMenuRules::versionLine(QStringLiteral("0.1.0")), QStringLiteral("v0.1.0"));
}

TEST_F(AccountRulesTest, SwitchArgumentsWithAndWithoutAUser)
{
    const QVariantMap nobody = MineMenuRules::switchArguments(std::nullopt, QStringLiteral("EN"));
    EXPECT_EQ(nobody.value(QStringLiteral("from")).toString(), QStringLiteral("switch"));
    // Presence is asserted first because `value()` on a missing key also returns a null variant.
    // Without this line the null check below would pass even if the key had been left out.
    ASSERT_TRUE(nobody.contains(QStringLiteral("phoneNo")));
    EXPECT_TRUE(nobody.value(QStringLiteral("phoneNo")).isNull());
    ASSERT_TRUE(nobody.contains(QStringLiteral("email")));
    EXPECT_TRUE(nobody.value(QStringLiteral("email")).isNull());
    EXPECT_EQ(nobody.value(QStringLiteral("language")).toString(), QStringLiteral("EN"));
    EXPECT_EQ(nobody.value(QStringLiteral("captcha")).toString(), QString());
    EXPECT_EQ(nobody.value(QStringLiteral("pwd")).toString(), QString());

    SdkUserInfo user;
    user.phone = QStringLiteral("+8613800138000");
    user.email = QStringLiteral("owner@example.com");
    // With a user the phone and the email are filled from the record as stored, the phone with its
    // dialling code.
    const QVariantMap signedIn = MineMenuRules::switchArguments(user, QStringLiteral("CN"));
    EXPECT_EQ(signedIn.value(QStringLiteral("phoneNo")).toString(), user.phone);
    EXPECT_EQ(signedIn.value(QStringLiteral("email")).toString(), user.email);
    // The map holds as many entries as there are keys read in this test: from, phoneNo, email,
    // language, captcha and pwd. An added argument has to change this count.
    EXPECT_EQ(signedIn.size(), 6);
}

} // namespace
