// The form decisions of the local-network sign-in: phone texts, the check order, the failure
// texts and the reset list's tap rules.
#include "app/pages/login_internal/login_internal_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace LoginInternalRules;

// Checks the decision functions behind the local sign-in with tables of inputs and expected
// results, without widgets, network or key store. Each parameterised test takes one row through
// GetParam(), calls the function and compares every part of the answer. Most expected texts are
// translation keys and not translated words, so the tables hold in whatever language is set. The
// name of a row becomes part of the test's name, so it must be unique within its table and free of
// spaces and dashes.
struct PhoneCase {
    const char* name;
    const char* input;
    const char* international;
    const char* formatted;
};

class PhoneFormatTest : public ::testing::TestWithParam<PhoneCase> {};

// The two functions part ways only on a number without a calling code: formatInternationalPhone()
// returns it unchanged, while formatPhone() puts +86 in front.
TEST_P(PhoneFormatTest, ReadsTheCallingCode)
{
    const PhoneCase& entry = GetParam();
    EXPECT_EQ(formatInternationalPhone(QString::fromLatin1(entry.input)), QString::fromLatin1(entry.international));
    EXPECT_EQ(formatPhone(QString::fromLatin1(entry.input)), QString::fromLatin1(entry.formatted));
}

// Only a double zero is turned into a plus: "0014155550100" becomes "+14155550100". A single zero
// is kept, so "013800138000" becomes "+86013800138000". An empty input still gives "+86" from
// formatPhone(), so a missing number cannot be recognised by an empty result.
INSTANTIATE_TEST_SUITE_P(Phones, PhoneFormatTest,
    ::testing::Values(PhoneCase {"DoubleZeroBecomesPlus", "0014155550100", "+14155550100", "+14155550100"},
        PhoneCase {"PlusIsKept", "+4930123456", "+4930123456", "+4930123456"},
        PhoneCase {"BareNumberIsChinese", "13800138000", "13800138000", "+8613800138000"},
        PhoneCase {"SingleZeroIsChinese", "013800138000", "013800138000", "+86013800138000"},
        PhoneCase {"EmptyIsOnlyTheCode", "", "", "+86"}),
    [](const ::testing::TestParamInfo<PhoneCase>& caseInfo) { return std::string(caseInfo.param.name); });

struct CheckCase {
    const char* name;
    const char* address;
    const char* password;
    const char* failure; // "" when both pass
};

class AddressCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(AddressCheckTest, ChecksAddressBeforePassword)
{
    const CheckCase& entry = GetParam();
    const auto failure =
        addressAndPasswordFailure(QString::fromLatin1(entry.address), QString::fromLatin1(entry.password));
    // An empty expected key stands for no failure at all, which the function reports as an empty
    // optional and not as an empty string.
    if (std::string(entry.failure).empty()) {
        EXPECT_FALSE(failure.has_value());
    } else {
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(*failure, QString::fromLatin1(entry.failure));
    }
}

// The first two rows also lack a password, so checking the password first would give
// login.inputPassword there. "01" is refused for its leading zero although its value is in range.
// A password has no minimum length beyond one character: "x" passes.
INSTANTIATE_TEST_SUITE_P(Forms, AddressCheckTest,
    ::testing::Values(CheckCase {"EmptyAddress", "", "", "login.enterIPAddress"},
        CheckCase {"OctetAbove255", "192.168.1.256", "", "login.ip_error"},
        CheckCase {"LeadingZero", "192.168.01.2", "secret", "login.ip_error"},
        CheckCase {"EmptyPassword", "192.168.1.2", "", "login.inputPassword"},
        CheckCase {"OneCharacterPasswordIsSent", "192.168.1.2", "x", ""}),
    [](const ::testing::TestParamInfo<CheckCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A tab index has a meaning only together with the first argument: with true, index 0 is the user
// name and index 1 the phone; with false there is no user-name tab and the phone moves to index 0.
// The login mode therefore depends on the account kind and not on the index.
TEST(LoginInternalAccountTest, TabsAndLoginModesFollowTheRegion)
{
    EXPECT_EQ(accountKindOf(true, 0), AccountKind::userName);
    EXPECT_EQ(accountKindOf(true, 1), AccountKind::phone);
    EXPECT_EQ(accountKindOf(true, 2), AccountKind::email);
    EXPECT_EQ(accountKindOf(false, 0), AccountKind::phone);
    EXPECT_EQ(accountKindOf(false, 1), AccountKind::email);
    EXPECT_EQ(loginModeOf(AccountKind::userName), 4);
    EXPECT_EQ(loginModeOf(AccountKind::phone), 5);
    EXPECT_EQ(loginModeOf(AccountKind::email), 6);
}

struct FailureCase {
    const char* name;
    const char* msg;
    const char* data;
    bool network;
    bool known;
    const char* key; // nullptr: nothing shown
    // True when the text is to be shown as it stands, false when it is a key to look up.
    bool literal;
};

class FailureTextTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureTextTest, ShowsTheAnswersText)
{
    const FailureCase& entry = GetParam();
    const auto text = failureText(
        QString::fromLatin1(entry.msg), QString::fromLatin1(entry.data), entry.network, entry.known);
    // Has to return here: the lines below dereference the optional, which is empty in this case.
    if (entry.key == nullptr) {
        EXPECT_FALSE(text.has_value());
        return;
    }
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->key, QString::fromLatin1(entry.key));
    EXPECT_EQ(text->literal, entry.literal);
}

// MSG_INVALID_USERPWD depends on the data: with {"a":1} it means that no password is set, while
// "null" or no data keeps the code itself as the key. A message not marked as known, such as
// "strange thing", is shown literally. A known code without a text of its own, such as
// MSG_PERMISSION_DENIED, stays a key. The captcha answer gives nothing to show.
INSTANTIATE_TEST_SUITE_P(Answers, FailureTextTest,
    ::testing::Values(FailureCase {"Forbidden", "MSG_FORBID_ALREADY", "", false, true, "login.forbidAlready", false},
        FailureCase {"CaptchaShowsNothing", "MSG_CAPTCHA_ERR", "", false, true, nullptr, false},
        FailureCase {"NotFound", "MSG_NOTFOUND", "", false, true, "login.userNameOrPasswordIncorrect", false},
        FailureCase {"NoPasswordSet", "MSG_INVALID_USERPWD", "{\"a\":1}", false, true, "login.noPwdSet", false},
        FailureCase {"WrongPasswordNullData", "MSG_INVALID_USERPWD", "null", false, true, "MSG_INVALID_USERPWD",
            false},
        FailureCase {"WrongPasswordNoData", "MSG_INVALID_USERPWD", "", false, true, "MSG_INVALID_USERPWD", false},
        FailureCase {"UnknownShownAsIs", "strange thing", "", false, false, "strange thing", true},
        FailureCase {"Unreachable", "", "", true, true, "login.networkProblemOrIPAddressChanges", false},
        FailureCase {"OtherCode", "MSG_PERMISSION_DENIED", "", false, true, "MSG_PERMISSION_DENIED", false}),
    [](const ::testing::TestParamInfo<FailureCase>& caseInfo) { return std::string(caseInfo.param.name); });

struct TapCase {
    const char* name;
    qint64 status;
    const char* phone;
    const char* model;
    const char* adminName;
    ResetTap::Kind kind;
    // Empty in the rows whose kind is not a toast.
    const char* toast;
    // Zero in every row but ReadyWithoutAdminName, which expects 2.
    int seconds;
};

class ResetTapTest : public ::testing::TestWithParam<TapCase> {};

TEST_P(ResetTapTest, FollowsTheDeviceState)
{
    const TapCase& entry = GetParam();
    // Only the four members taken from the row are set, so the others keep their defaults and play
    // no part in the table.
    SdkDeviceInfo device;
    device.nasStatus = entry.status;
    device.adminPhone = QString::fromLatin1(entry.phone);
    device.nasModel = QString::fromLatin1(entry.model);
    device.adminUsername = QString::fromLatin1(entry.adminName);
    const ResetTap tap = resetTapOf(device);
    EXPECT_EQ(tap.kind, entry.kind);
    EXPECT_EQ(tap.toastKey, QString::fromLatin1(entry.toast));
    EXPECT_EQ(tap.toastSeconds, entry.seconds);
}

using Kind = ResetTap::Kind;
// Status 1 splits on the phone: "138" asks to format the disk first, an empty one reports an
// unregistered device. Status 5 goes on to the account: for "Dravik 1 PRO" an empty name gives the
// toast and "admin" opens the reset dialog, while "Dravik 2" with "admin" gives the notice.
// Statuses 4, -1 and 6 must do nothing, which covers the gap below 5 and both ends of the range.
INSTANTIATE_TEST_SUITE_P(States, ResetTapTest,
    ::testing::Values(TapCase {"Initialising", 0, "", "", "", Kind::toast, "common.initSystemPleaseWait", 0},
        TapCase {"FormatFirst", 1, "138", "", "", Kind::toast, "login.cannotResetPwdFormatDiskFirst", 0},
        TapCase {"NotRegistered", 1, "", "", "", Kind::toast, "login.notRegisteredCannotResetPwd", 0},
        TapCase {"RecoverFirst", 2, "", "", "", Kind::toast, "login.cannotResetPwdRecoverDataFirst", 0},
        TapCase {"DiskMissing", 3, "", "", "", Kind::toast, "mine.diskMissingPleaseInsertDisk", 0},
        TapCase {"StateFourDoesNothing", 4, "", "", "", Kind::nothing, "", 0},
        TapCase {"NegativeDoesNothing", -1, "", "", "", Kind::nothing, "", 0},
        TapCase {"AboveFiveDoesNothing", 6, "", "", "", Kind::nothing, "", 0},
        TapCase {"ReadyWithoutAdminName", 5, "", "Dravik 1 PRO", "", Kind::toast,
            "login.accountIsEmptyResetPwdAnotherMethod", 2},
        TapCase {"ReadyUserNameModel", 5, "", "Dravik 1 PRO", "admin", Kind::resetDialog, "", 0},
        TapCase {"ReadyOtherModel", 5, "", "Dravik 2", "admin", Kind::adminNotice, "", 0}),
    [](const ::testing::TestParamInfo<TapCase>& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
