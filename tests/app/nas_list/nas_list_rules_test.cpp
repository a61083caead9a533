// The plain rules of the device list: arguments, order, pictures, the administrator decision of
// a reset, the password rule of the code-based reset and the kit's error texts.
#include "nas_core/error/error_extension.h"
#include "app/pages/nas_list/password_reset_controller.h"
#include "app/pages/nas_list/nas_list_rules.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/error/kit_error_extension.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Calls the rule functions with literal values and compares what they return, with no page, cloud
// or device behind them. Some rules run over tables of rows, whose first field names the generated
// test, and the others in single tests. Where an expected text comes from a translation table, the
// test first sets that table's locale to English, since the locale is shared by the whole process.
// entry() lets a device be written as inline JSON, so a test can also leave a key out.
SdkNasListSvr entry(const Json& json)
{
    return SdkNasListSvr(json);
}

// The order must be stable within each group: C and E are online and keep their order, then A, B
// and D keep theirs. Online state 2 and a missing key both count as offline, which gives B- and
// D-.
TEST(NasListRules, OnlineDevicesComeFirstAndOnlineTwoIsOffline)
{
    const QList<SdkNasListSvr> sorted = NasListRules::ordered({
        entry({{"sn", "A"}, {"online", 0}}),
        entry({{"sn", "B"}, {"online", 2}}),
        entry({{"sn", "C"}, {"online", 1}}),
        entry({{"sn", "D"}}),
        entry({{"sn", "E"}, {"online", 1}}),
    });
    QStringList order;
    for (const SdkNasListSvr& device : sorted) {
        order << device.sn() + (device.hasOnline() ? QStringLiteral("+") : QStringLiteral("-"));
    }
    EXPECT_EQ(order, (QStringList {"C+", "E+", "A-", "B-", "D-"}));
}

struct PictureCase {
    const char* name;
    const char* model;
    // Empty when no rule matches the model.
    const char* asset;
    bool cover;
};

class DevicePictureTest : public ::testing::TestWithParam<PictureCase> { };

// The asset and the cover flag come from the same rule, so both are compared for each model.
TEST_P(DevicePictureTest, FirstMatchingRuleWins)
{
    const NasListRules::DevicePicture picture = NasListRules::getImgDevices(QString::fromUtf8(GetParam().model));
    EXPECT_EQ(picture.asset, QString::fromUtf8(GetParam().asset));
    EXPECT_EQ(picture.cover, GetParam().cover);
}

// Q7-Q8 contains both names and gets the Q8 picture, so Q8 is tried before Q7, and TO Q8 Plus
// shows that part of a name is enough. The Dravik names are matched whole and by case: Dravik 1
// pro gets no picture, where a search for Dravik 1 inside it would have found one.
INSTANTIATE_TEST_SUITE_P(Models, DevicePictureTest,
    ::testing::Values(PictureCase {"Q8", "TO Q8 Plus", "login/launch_flash_device", false},
        PictureCase {"Q7", "Q7", "login/ic_q7_devices", false},
        PictureCase {"BothQ8AndQ7", "Q7-Q8", "login/launch_flash_device", false},
        PictureCase {"Dravik1", "Dravik 1", "morvek/icon_dravik_1", true},
        PictureCase {"Dravik1Pro", "Dravik 1 PRO", "morvek/icon_dravik_1_pro", true},
        PictureCase {"Dravik1ProLowerCase", "Dravik 1 pro", "", false},
        PictureCase {"Other", "X1", "", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(NasListRules, ArgumentsStopAtTheFirstValueThatIsNoText)
{
    // The language is a number, so reading breaks off there. The order is the reader's own and not
    // the map's: QVariantMap sorts its keys, which would put captcha and from ahead of language.
    const QVariantMap map {{"phoneNo", "+8613800138000"}, {"email", "a@b.cn"}, {"language", 7},
        {"captcha", "123456"}, {"pwd", ""}, {"from", "switch"}};
    const NasListRules::Arguments read = NasListRules::readArguments(map);
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(read.phoneNo, QStringLiteral("+8613800138000"));
    EXPECT_EQ(read.email, QStringLiteral("a@b.cn"));
    EXPECT_TRUE(read.captcha.isEmpty());
    // The map says switch, but this value is read after the language, so it keeps its default.
    EXPECT_EQ(read.from, NasListRules::fromLogin);

    QVariantMap whole = map;
    // Only this value changes, so the complete result below is owed to it alone.
    whole[QStringLiteral("language")] = QStringLiteral("CN");
    const NasListRules::Arguments all = NasListRules::readArguments(whole);
    EXPECT_TRUE(all.complete);
    EXPECT_EQ(all.from, NasListRules::fromSwitch);
    EXPECT_EQ(all.captcha, QStringLiteral("123456"));
}

struct AdminCase {
    const char* name;
    Json entry;
    // What the device answered about its owner; nullopt when there is no answer to use.
    std::optional<NasListRules::DeviceStatusFacts> status;
    // True when the list names no administrator, that is when admin_phone is empty or "no", so the
    // device has to be asked.
    bool asksDevice;
    bool administrator;
};

class AdministratorTest : public ::testing::TestWithParam<AdminCase> { };

TEST_P(AdministratorTest, DecidesFromTheListOrTheDeviceStatus)
{
    SdkNasListSvr device(GetParam().entry);
    EXPECT_EQ(!NasListRules::listNamesAdministrator(device), GetParam().asksDevice);
    EXPECT_EQ(NasListRules::isAdministrator(device, GetParam().status), GetParam().administrator);
}

// An administrator named by the list settles the matter: 139 against 138 is refused even though
// the device's e-mail matches. Otherwise the device's answer decides by phone or by e-mail, and
// without an answer nobody is administrator. Two empty phone numbers are equal yet must not match,
// or an entry without a phone would pass for the administrator of a device that reports none.
INSTANTIATE_TEST_SUITE_P(Cases, AdministratorTest,
    ::testing::Values(AdminCase {"ListedAdminPhoneMatches", {{"phone", "138"}, {"admin_phone", "138"}}, std::nullopt, false, true},
        AdminCase {"ListedAdminPhoneDiffers", {{"phone", "139"}, {"admin_phone", "138"}, {"email", "a@b.cn"}},
            NasListRules::DeviceStatusFacts {"a@b.cn", ""}, false, false},
        AdminCase {"NoAdminAskedPhoneMatches", {{"phone", "138"}, {"admin_phone", "no"}},
            NasListRules::DeviceStatusFacts {"", "138"}, true, true},
        AdminCase {"EmptyAdminAskedEmailMatches", {{"phone", ""}, {"admin_phone", ""}, {"email", "a@b.cn"}},
            NasListRules::DeviceStatusFacts {"a@b.cn", ""}, true, true},
        AdminCase {"StatusFailedNoMatch", {{"phone", "138"}, {"admin_phone", "no"}, {"email", "a@b.cn"}}, std::nullopt,
            true, false},
        AdminCase {"EmptyPhoneNeverMatches", {{"phone", ""}, {"admin_phone", "no"}},
            NasListRules::DeviceStatusFacts {"", ""}, true, false}),
    [](const auto& row) { return std::string(row.param.name); });

struct PasswordCase {
    const char* name;
    const char* password;
    int shown; // 0 none, 1 too short, 2 letters and digits
};

class ResetPasswordRuleTest : public ::testing::TestWithParam<PasswordCase> { };

TEST_P(ResetPasswordRuleTest, ShowsTheFirstBrokenRule)
{
    // The rule takes its texts from the nas_file_manager table, so this is the locale to fix, not
    // the one of nas_core.
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
    const auto& mine = nas_file_manager::t().mine();
    const QString expected = GetParam().shown == 0 ? QString()
        : GetParam().shown == 1                    ? mine.passwordCannotBeLessThanSixCharacters()
                                                   : mine.mustIncludeBothBumAndLetters();
    EXPECT_EQ(resetPasswordRuleError(QString::fromUtf8(GetParam().password)), expected);
}

// Length is tested first: ab12c mixes letters and digits but has five characters, so it gets the
// length text. Six letters or six digits pass the length and fail the mix. The seventeen-character
// row does mix both and still gets the second text, which therefore also answers a password that
// is too long.
INSTANTIATE_TEST_SUITE_P(Passwords, ResetPasswordRuleTest,
    ::testing::Values(PasswordCase {"FiveCharacters", "ab12c", 1}, PasswordCase {"SixLetters", "abcdef", 2},
        PasswordCase {"SixDigits", "123456", 2}, PasswordCase {"SixMixed", "abc123", 0},
        PasswordCase {"SeventeenMixed", "abcdefgh123456789", 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(KitErrorText, DiffersFromTheApplicationsTableWhereItShould)
{
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
    nas_core::LocaleSettings::setLocaleSync(nas_core::AppLocale::en);
    const auto& kit = nas_core::t().errorCode();
    EXPECT_EQ(nas_core::ErrorExtension::getErrorCode(QStringLiteral("MSG_INVALID_PWD")), QStringLiteral("Invalid password"));
    // Codes are matched by case: the same code in small letters is unknown and falls back to the
    // connection text.
    EXPECT_EQ(nas_core::ErrorExtension::getErrorCode(QStringLiteral("msg_invalid_pwd")), kit.deviceCannotBeConnected());
    EXPECT_EQ(nas_core::ErrorExtension::getErrorCode(QStringLiteral("MSG_FORBID_ALREADY")), kit.deviceCannotBeConnected());
    EXPECT_EQ(nas_core::ErrorExtension::getErrorCode(QStringLiteral("MSG_ACCOUNT_MODIFY_FREQUENTLY")), kit.onlyChangeOnceEvery7Days());
    EXPECT_EQ(nas_core::ErrorExtension::getErrorCode(QStringLiteral("MSG_NAS_CONNECTION_LOST")), kit.deviceCannotBeConnected());
    // The qualified and the unqualified ErrorExtension are two classes with tables of their own,
    // and for this code their texts must differ.
    EXPECT_NE(nas_core::ErrorExtension::getErrorCode(QStringLiteral("MSG_DB_ERROR")), ErrorExtension::getErrorCode(QStringLiteral("MSG_DB_ERROR")));
    EXPECT_EQ(nas_core::ErrorExtension::getErrorCode(QString()), kit.deviceCannotBeConnected());
}

} // namespace

namespace {

// The value is X1 in every row, so only the label and the language shape the expected line.
struct LabelCase {
    const char* name;
    const char* label;
    const char* language;
    const char* line;
};

class LabelLineTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelLineTest, OneSeparatorPerLanguage)
{
    EXPECT_EQ(NasListRules::labelLine(QString::fromUtf8(GetParam().label), QStringLiteral("X1"), QString::fromUtf8(GetParam().language)),
        QString::fromUtf8(GetParam().line));
}

// A colon that the label brings along, half or full width and with or without a space after it, is
// replaced by the language's own, so "IP address: " gives "IP address: X1" with a single colon.
// Chinese takes the full-width colon with no space. An empty label leaves the bare value without a
// separator.
INSTANTIATE_TEST_SUITE_P(Lines, LabelLineTest,
    ::testing::Values(LabelCase {"English", "SN code", "en", "SN code: X1"},
        LabelCase {"EnglishWithOwnColon", "IP address: ", "en", "IP address: X1"},
        LabelCase {"EnglishWithFullWidthColon", "Current location：", "en", "Current location: X1"},
        LabelCase {"Chinese", "SN码", "zh", "SN码：X1"},
        LabelCase {"ChineseWithHalfWidthColon", "设备型号:", "zh", "设备型号：X1"},
        LabelCase {"EmptyLabel", "", "en", "X1"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
