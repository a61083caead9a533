// The member list's plain rules: names, chips, the reset button, the status texts, the removal
// hint on a clock, avatars and remarks.
#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/mine/member_rules.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Json = nlohmann::ordered_json;
using MemberRules::Chip;

// Builds a member straight from a raw record, so a test can leave fields out or give them odd
// types.
SdkUserMemberInfo memberOf(const Json& fields)
{
    return SdkUserMemberInfo(fields);
}

const nas_file_manager::Translations& table()
{
    return nas_file_manager::t();
}

// What one record should give: the name in the row, the name in dialogs and the chips. The two
// names differ only where a remark is set and no user name is.
struct NameCase {
    const char* name;
    Json fields;
    QString memoName;
    QString dialogName;
    std::vector<Chip> chips;
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.name;
}

class MemberNameTest : public ::testing::TestWithParam<NameCase> { };

// The chips are compared as a vector, so their order counts as well as their presence: account,
// then phone, then email.
TEST_P(MemberNameTest, RowNameDialogNameAndChips)
{
    const NameCase& c = GetParam();
    const SdkUserMemberInfo member = memberOf(c.fields);
    EXPECT_EQ(MemberRules::memoName(member), c.memoName);
    EXPECT_EQ(MemberRules::name(member), c.dialogName);
    EXPECT_EQ(MemberRules::chips(member), c.chips);
}

// The row name takes the first that is there of user name, remark, phone name and email; the
// dialog name does the same but passes over the remark. With remark "Mum" and phone name
// "13800138000" the row shows "Mum" and the dialog the number. The chips follow user_name, phone
// and email, not the names, so a remark adds none.
INSTANTIATE_TEST_SUITE_P(Members, MemberNameTest,
    ::testing::Values(
        NameCase {"UserNameFirst", Json {{"user_name", "family1"}, {"memo_name", "Mum"}, {"phone_name", "138"}, {"phone", "+86138"}},
            QStringLiteral("family1"), QStringLiteral("family1"), {Chip::account, Chip::phone}},
        NameCase {"RemarkBeforePhoneName", Json {{"memo_name", "Mum"}, {"phone_name", "13800138000"}, {"phone", "+8613800138000"}},
            QStringLiteral("Mum"), QStringLiteral("13800138000"), {Chip::phone}},
        NameCase {"PhoneNameOnly", Json {{"phone_name", "13800138000"}, {"phone", "+8613800138000"}, {"email", "a@b.cn"}},
            QStringLiteral("13800138000"), QStringLiteral("13800138000"), {Chip::phone, Chip::email}},
        NameCase {"EmailOnly", Json {{"email", "kid@example.com"}}, QStringLiteral("kid@example.com"),
            QStringLiteral("kid@example.com"), {Chip::email}},
        NameCase {"RemarkAndEmail", Json {{"email", "kid@example.com"}, {"memo_name", "Kid"}}, QStringLiteral("Kid"),
            QStringLiteral("kid@example.com"), {Chip::email}},
        NameCase {"NothingAtAll", Json::object(), QString(), QString(), {}},
        NameCase {"FieldsOfTheWrongType", Json {{"user_name", 42}, {"email", Json::array()}, {"memo_name", nullptr}},
            // The record reads other types as their text form ("42", "[]").
            QStringLiteral("42"), QStringLiteral("42"), {Chip::account, Chip::email}}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

// The login mode is kept apart from the member's fields because it belongs to the sign-in and not
// to the member in the row.
struct ResetCase {
    const char* name;
    int loginMode;
    Json fields;
    bool shown;
    bool enabled;
};

void PrintTo(const ResetCase& c, std::ostream* out)
{
    *out << c.name;
}

class ResetButtonTest : public ::testing::TestWithParam<ResetCase> { };

TEST_P(ResetButtonTest, ShownAndEnabled)
{
    const ResetCase& c = GetParam();
    const SdkUserMemberInfo member = memberOf(c.fields);
    EXPECT_EQ(MemberRules::showsResetButton(c.loginMode, member), c.shown);
    // For a hidden button the enabled state is not checked, so the false in those rows carries no
    // meaning.
    if (c.shown) {
        EXPECT_EQ(MemberRules::resetEnabled(member), c.enabled);
    }
}

constexpr int byName = AccountSignInController::loginModeUserName;
constexpr int byPhone = AccountSignInController::loginModePhone;
constexpr int byEmail = AccountSignInController::loginModeEmail;

// Two conditions must both hold for the button to show: a sign-in by user name and a member who
// has one. The NoUserName row breaks the second, the phone and email rows the first. Status
// decides only whether it can be pressed: 0 and 5 allow it, 10 leaves it visible but grey.
INSTANTIATE_TEST_SUITE_P(Members, ResetButtonTest,
    ::testing::Values(ResetCase {"UserNameSignInNormal", byName, Json {{"user_name", "family1"}, {"status", 5}}, true, true},
        ResetCase {"UserNameSignInInactive", byName, Json {{"user_name", "family1"}, {"status", 0}}, true, true},
        ResetCase {"UserNameSignInDisabledIsGrey", byName, Json {{"user_name", "family1"}, {"status", 10}}, true, false},
        ResetCase {"NoUserName", byName, Json {{"phone", "+86138"}, {"status", 5}}, false, false},
        ResetCase {"PhoneSignIn", byPhone, Json {{"user_name", "family1"}, {"status", 5}}, false, false},
        ResetCase {"EmailSignIn", byEmail, Json {{"user_name", "family1"}, {"status", 5}}, false, false}),
    [](const ::testing::TestParamInfo<ResetCase>& param) { return std::string(param.param.name); });

// The codes with a text are 0, 5 and 10; 7 and -1 stand for unknown ones and show a dash instead
// of failing. The action text names the state the switch leads to, so 5 offers the disabling and
// 10 the return to normal, while 0 has no action and an empty text.
TEST(MemberStatusTest, OnlyNormalAndDisabledSwitch)
{
    EXPECT_EQ(MemberRules::statusText(0), table().mine().toBeActivated());
    EXPECT_EQ(MemberRules::statusText(5), table().login().normalState());
    EXPECT_EQ(MemberRules::statusText(10), table().login().disabledState());
    EXPECT_EQ(MemberRules::statusText(7), QStringLiteral("—"));
    EXPECT_EQ(MemberRules::statusText(-1), QStringLiteral("—"));
    EXPECT_FALSE(MemberRules::isStatusActionable(0));
    EXPECT_TRUE(MemberRules::isStatusActionable(5));
    EXPECT_TRUE(MemberRules::isStatusActionable(10));
    EXPECT_FALSE(MemberRules::isStatusActionable(7));
    EXPECT_EQ(MemberRules::statusActionText(5), table().mine().forbidden());
    EXPECT_EQ(MemberRules::statusActionText(10), table().mine().normal());
    EXPECT_EQ(MemberRules::statusActionText(0), QString());
}

// One forbid time seen from one moment. A row with past false and remaining 0 is the mark of a
// time that could not be read: a readable one gives either false with days left or true with 0.
struct ReleaseCase {
    const char* name;
    QString forbidTime;
    QString now;      // ISO with offset
    int offsetHours;  // the zone `now` is read in
    bool past;
    int remaining;
};

void PrintTo(const ReleaseCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReleaseMomentTest : public ::testing::TestWithParam<ReleaseCase> { };

TEST_P(ReleaseMomentTest, PastMidnightAndDaysLeft)
{
    const ReleaseCase& c = GetParam();
    const QDateTime instant = QDateTime::fromString(c.now, Qt::ISODate);
    // Guards against a mistyped row: an invalid moment would otherwise reach the rules and could
    // match the false and 0 expected for unreadable dates.
    ASSERT_TRUE(instant.isValid());
    // The conversion keeps the instant and changes only the wall clock and the date. The rules
    // read the calendar day from `now`, so this line decides which day it is; the offset is given
    // in seconds.
    const QDateTime now = instant.toTimeZone(QTimeZone(c.offsetHours * 3600));
    EXPECT_EQ(MemberRules::checkIfPastMidnight(c.forbidTime, now), c.past);
    EXPECT_EQ(MemberRules::calculateRemainingHours(c.forbidTime, now), c.remaining);
}

// The account is released at the midnight after the forbid day, however late that day it was
// disabled. At 23:59 on the same day the remaining count is still 1, so it counts days despite its
// method's name. For ZoneMovedWest, 01:00 at +08:00 is 23:00 on the 10th at +06:00, so one day is
// left; for ZoneMovedEast, 23:00 at +08:00 is 01:00 on the 11th at +10:00, so the day is past. In
// IsoWithZoneAndFraction 09:00Z is 17:00 at +08:00, the 10th either way.
INSTANTIATE_TEST_SUITE_P(Members, ReleaseMomentTest,
    ::testing::Values(
        ReleaseCase {"EarlierToday", QStringLiteral("2026-03-10 09:00:00"), QStringLiteral("2026-03-10T23:59:00+08:00"), 8, false, 1},
        ReleaseCase {"JustAfterMidnight", QStringLiteral("2026-03-10 09:00:00"), QStringLiteral("2026-03-11T00:00:01+08:00"), 8, true, 0},
        ReleaseCase {"Yesterday", QStringLiteral("2026-03-09 23:59:59"), QStringLiteral("2026-03-10T12:00:00+08:00"), 8, true, 0},
        // The same moment read two hours west: it is still the 10th there.
        ReleaseCase {"ZoneMovedWest", QStringLiteral("2026-03-10 09:00:00"), QStringLiteral("2026-03-11T01:00:00+08:00"), 6, false, 1},
        ReleaseCase {"ZoneMovedEast", QStringLiteral("2026-03-10 09:00:00"), QStringLiteral("2026-03-10T23:00:00+08:00"), 10, true, 0},
        ReleaseCase {"IsoWithZoneAndFraction", QStringLiteral("2026-03-10T09:00:00.250Z"), QStringLiteral("2026-03-10T20:00:00+08:00"), 8, false, 1},
        ReleaseCase {"NoDate", QStringLiteral("yesterday"), QStringLiteral("2026-03-10T20:00:00+08:00"), 8, false, 0},
        ReleaseCase {"Empty", QString(), QStringLiteral("2026-03-10T20:00:00+08:00"), 8, false, 0},
        ReleaseCase {"NoSuchDay", QStringLiteral("2026-02-30 10:00:00"), QStringLiteral("2026-03-10T20:00:00+08:00"), 8, false, 0}),
    [](const ::testing::TestParamInfo<ReleaseCase>& param) { return std::string(param.param.name); });

// The clock is fixed at 20:00 on 10 March, +08:00. A member disabled that morning has one day
// left; one disabled on 1 March can be removed. An empty, an unreadable and an absent time all
// give no hint, so an unreadable one is never shown as zero days. The last record has an old date
// but status 5, which shows that the status is checked as well.
TEST(MemberHintTest, OnlyDisabledMembersWithADateGetAHint)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(20, 0), QTimeZone(8 * 3600));
    const auto hint = [&now](const Json& fields) { return MemberRules::removalHint(memberOf(fields), now); };
    EXPECT_EQ(hint(Json {{"status", 10}, {"forbid_time", "2026-03-10 09:00:00"}}),
        table().mine().remainingDays({.day = QStringLiteral("1")}));
    EXPECT_EQ(hint(Json {{"status", 10}, {"forbid_time", "2026-03-01 09:00:00"}}), table().mine().accountCanBeRemoved());
    EXPECT_EQ(hint(Json {{"status", 10}, {"forbid_time", ""}}), QString());
    EXPECT_EQ(hint(Json {{"status", 10}, {"forbid_time", "not a date"}}), QString());
    EXPECT_EQ(hint(Json {{"status", 10}}), QString());
    EXPECT_EQ(hint(Json {{"status", 5}, {"forbid_time", "2026-03-01 09:00:00"}}), QString());
}

// The session id is added to the address, so it may only go to the device itself. A path qualifies
// when it starts with a single slash and has no "@".
TEST(MemberAvatarTest, OnlyDevicePathsGetTheSession)
{
    const QString origin = QStringLiteral("http://127.0.0.1:8080");
    EXPECT_EQ(MemberRules::avatarAddress(QStringLiteral("/orvanas/user/photo/3"), origin, QStringLiteral("s1")),
        QStringLiteral("http://127.0.0.1:8080/orvanas/user/photo/3?sid=s1"));
    // Each entry breaks the rule in its own way: a full address, a double slash that would name
    // another host, a path without a leading slash, an "@" inside, and no path at all.
    for (const QString& path : {QStringLiteral("https://elsewhere.example/a.png"), QStringLiteral("//elsewhere.example/a"),
             QStringLiteral("photo.png"), QStringLiteral("/a@b/c"), QString()}) {
        EXPECT_EQ(MemberRules::avatarAddress(path, origin, QStringLiteral("s1")), QString()) << path.toStdString();
    }
}

// Both limits are inclusive: 2 and 25 characters pass, 1 and 26 are refused.
TEST(MemberRemarkTest, TwoToTwentyFiveCharactersOfAnyScript)
{
    EXPECT_EQ(MemberRules::remarkRefusal(QStringLiteral("a")), table().login().remarkMustLength());
    EXPECT_EQ(MemberRules::remarkRefusal(QStringLiteral("ab")), QString());
    EXPECT_EQ(MemberRules::remarkRefusal(QString(25, QChar(0x5BB6))), QString());
    EXPECT_EQ(MemberRules::remarkRefusal(QString(26, QLatin1Char('x'))), table().login().remarkMustLength());
    // 25 characters outside the basic plane are 50 UTF-16 units, and still 25 characters.
    QString emoji;
    for (int index = 0; index < 25; ++index) {
        emoji += QString::fromUcs4(U"\U0001F600", 1);
    }
    // A check on QString::size() would see 50 here and refuse the remark, so the rule has to count
    // code points.
    EXPECT_EQ(MemberRules::remarkRefusal(emoji), QString());
}

// 1536 MB divided by 1024 gives 1.50 GB. A record without the figure is compared with one that
// says 0, so the two must read alike whatever the text is. A missing is_admin counts as an
// ordinary user.
TEST(MemberLinesTest, UsedSpaceCreationAndRole)
{
    EXPECT_EQ(MemberRules::usedSpace(memberOf(Json {{"used_mbytes", 1536}})), QStringLiteral("1.50 GB"));
    EXPECT_EQ(MemberRules::usedSpace(memberOf(Json::object())), MemberRules::usedSpace(memberOf(Json {{"used_mbytes", 0}})));
    EXPECT_EQ(MemberRules::creationLine(memberOf(Json {{"create_time", "2026-03-01"}})),
        QStringLiteral("2026-03-01 ") + table().mine().setUp());
    EXPECT_EQ(MemberRules::roleText(memberOf(Json {{"is_admin", true}})), table().login().adminAccount());
    EXPECT_EQ(MemberRules::roleText(memberOf(Json::object())), table().mine().ordinaryUser());
}

} // namespace
