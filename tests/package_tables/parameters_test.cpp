// The texts with parameters of the package tables: every piece and blank where the template
// puts it, through the flat lookup and through the typed members.
#include "tables.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace {

using namespace package_tables;

// One row of the table-driven test: where to look a text up, what to fill in, and the exact result
// in both locales. Rows give the members by position, and the two expected texts have the same
// type, so a row with them swapped still compiles and fails only when run.
struct ParameterCase {
    // Becomes the last part of the test's name, so GoogleTest needs it unique among the rows and
    // made of letters, digits and underscores.
    const char* name;
    TableLookups table;
    const char* keyPath;
    // Up to two named arguments; an unused one has no name.
    std::array<std::pair<const char*, const char*>, 2> arguments;
    const char16_t* english;
    const char16_t* chinese;
};

class TextWithParameters : public ::testing::TestWithParam<ParameterCase> { };

// One set of parameters, built from the row, fills the entries of both locales, and each result
// must match character for character. For poster.hourMinutes, hour 1 and minutes 5 give 1h5m in
// English, while the Chinese text has blanks between numbers and units.
TEST_P(TextWithParameters, JoinsPiecesAndArguments)
{
    nas_i18n::TextParams params;
    // The array has two places in each row; a row with one argument leaves the second pair as two
    // null pointers.
    for (const auto& [name, value] : GetParam().arguments) {
        // Without this skip a null name would go into the parameters as an empty one.
        if (name == nullptr) {
            continue;
        }
        params.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    }
    const QString path = keyPath(GetParam().keyPath);
    const nas_i18n::FlatEntry english = GetParam().table.english(path);
    const nas_i18n::FlatEntry chinese = GetParam().table.chinese(path);
    // Stops the test when the English entry takes no parameters, since the checks below are about
    // filling them in.
    ASSERT_TRUE(english.hasParameters());
    EXPECT_FALSE(english.text().has_value());
    EXPECT_EQ(english(params), QString::fromUtf16(GetParam().english));
    EXPECT_EQ(chinese(params), QString::fromUtf16(GetParam().chinese));
    // The wording may differ between locales, but the names may not: a caller's one set of
    // parameters has to fit both.
    EXPECT_EQ(english.parameterNames(), chinese.parameterNames());
}

INSTANTIATE_TEST_SUITE_P(Keys, TextWithParameters,
    ::testing::Values(
        ParameterCase { "kit_welcome", kitTable, "login.welcomeRegister", { { { "appName", "X" } } }, u"Welcome to register X",
            u"欢迎注册X" },
        ParameterCase { "kit_protocol", kitTable, "login.agreeOurProtocol", { { { "appName", "X" } } },
            u"Agree X Privacy Protection Guidelines", u"同意\u300AX隐私保护指引\u300B" },
        ParameterCase { "kit_redundant_seconds", kitTable, "login.redundantSeconds", { { { "time", "7" } } }, u"Remaining 7 s",
            u"剩余7秒" },
        ParameterCase { "kit_code_sent", kitTable, "login.verificationCodeSentToPhone", { { { "phone", "139" } } },
            u"The verification code has been sent to 139", u"验证码已经发送到139的手机" },
        ParameterCase { "kit_frozen_phone_first", kitTable, "login.accountCurrentlyFrozenCannotBeUsed", { { { "phone", "139" } } },
            u"139 account is currently frozen and cannot be used. The data under the account is being deleted and may "
            u"take a long time.",
            u"账号139账号目前已被冻结\uFF0C已经无法使用。账号下数据正在删除\uFF0C可能需要较长时间。" },
        ParameterCase { "cloud_drive_login", cloudDriveTable, "cloud.loginToCloud", { { { "cloud", "Baidu" } } }, u"Login Baidu",
            u"登录Baidu" },
        ParameterCase { "cloud_drive_copy_each_other", cloudDriveTable, "cloud.cloudAndBrontalEachOther",
            { { { "cloud", "Baidu" } } }, u"Baidu and BRONTAL files can be copied to each other", u"Baidu与Lumora文件可互相拷贝" },
        ParameterCase { "cloud_drive_progress", cloudDriveTable, "cloud.downloadedProgress", { { { "progress", "42" } } },
            u"download42%", u"已下载42%" },
        ParameterCase { "task_deleting_files", taskTable, "mine.deletingFiles", { { { "num", "5" } } },
            u"Deleting\uFF1A5files", u"已删除\uFF1A5个文件" },
        ParameterCase { "task_remaining_files", taskTable, "mine.remainingFiles", { { { "num", "2" } } },
            u"Remaining\uFF1A2files", u"剩余\uFF1A2个文件" },
        ParameterCase { "poster_total", posterTable, "poster.totalOfEpisodes", { { { "total", "24" } } }, u"Total of 24 episodes",
            u"共 24 集" },
        ParameterCase { "poster_season", posterTable, "poster.seasonNum", { { { "num", "2" } } }, u"Season2", u"第2季" },
        ParameterCase { "poster_hour_minutes", posterTable, "poster.hourMinutes", { { { "hour", "1" }, { "minutes", "5" } } },
            u"1h5m", u"1 小时 5 分钟" },
        ParameterCase { "poster_year", posterTable, "poster.year", { { { "year", "2011" } } }, u"Year\uFF1A2011",
            u"年份\uFF1A2011年" },
        ParameterCase { "poster_user_first", posterTable, "poster.from", { { { "cloud", "139" }, { "user", "Amy" } } },
            u"Amy from 139", u"来自Amy的139" },
        ParameterCase { "settings_days", settingsTable, "mine.remainingNumDays", { { { "num", "5" } } }, u"remaining5days",
            u"剩余5天" },
        ParameterCase { "settings_disk_slots", settingsTable, "mine.availableDiskSlot", { { { "slotNum", "2" } } },
            u"Available disk slots\uFF1A2", u"可用盘位\uFF1A2个" },
        ParameterCase { "settings_deleting_files", settingsTable, "mine.deletingFiles", { { { "num", "5" } } },
            u"Deleting\uFF1A5files", u"已删除\uFF1A5个文件" },
        ParameterCase { "settings_accounts", settingsTable, "mine.anAccountHasBeenCreated", { { { "num", "3" } } },
            u"3account created", u"已创建3个账号" }),
    [](const ::testing::TestParamInfo<ParameterCase>& testCase) { return std::string(testCase.param.name); });

// Each text is reached by building one locale's object, stepping into a section and calling the
// member with a struct of arguments. The designated initializers name the parameters, so renaming
// one breaks the build of this test instead of a check at run time.
TEST(PackageTables, TypedMembersWithParameters)
{
    const auto kitEn = nas_core::buildSync(nas_core::AppLocale::en);
    const auto kitZh = nas_core::buildSync(nas_core::AppLocale::zhCn);
    EXPECT_EQ(kitEn->common().secondRemaining({ .second = 59 }), QStringLiteral("Remaining 59 s"));
    EXPECT_EQ(kitZh->common().secondRemaining({ .second = 59 }), QStringLiteral("剩余59 s"));
    EXPECT_EQ(kitZh->login().smsReceivedPhone({ .phone = "139" }), QStringLiteral("您接收验证码的手机号是: 139"));

    const auto posterEn = nas_poster::buildSync(nas_poster::AppLocale::en);
    const auto posterZh = nas_poster::buildSync(nas_poster::AppLocale::zhCn);
    EXPECT_EQ(posterEn->poster().episode({ .num = 3 }), QStringLiteral("Episode 3"));
    EXPECT_EQ(posterZh->poster().episode({ .num = 3 }), QStringLiteral("第3集"));
    // The same number as for episode() above, but a text of its own: episode3 has a small first
    // letter and no blank, where episode() gives "Episode 3".
    EXPECT_EQ(posterEn->poster().numEpisodeNotSpace({ .num = 3 }), QStringLiteral("episode3"));
    // C++ wants designators in the order the members are declared, so cloud stands before user
    // here although the text puts the user first.
    EXPECT_EQ(posterEn->poster().from({ .cloud = "139", .user = "Amy" }), QStringLiteral("Amy from 139"));

    const auto cloudEn = nas_cloud_drive::buildSync(nas_cloud_drive::AppLocale::en);
    EXPECT_EQ(cloudEn->cloud().downloadedProgress({ .progress = 7 }), QStringLiteral("download7%"));
    EXPECT_EQ(cloudEn->file().selectedItem({ .num = 2 }), QStringLiteral("Selected item is 2"));

    const auto taskZh = nas_task::buildSync(nas_task::AppLocale::zhCn);
    EXPECT_EQ(taskZh->mine().completeFiles({ .num = 4 }), QStringLiteral("已完成\uFF1A4个文件"));
}

// Two keys can agree in one locale and part in the other. Merging such a pair because its English
// matches would lose one of the Chinese texts.
TEST(PackageTables, PairsThatShareOrSplitTexts)
{
    const auto kitEn = nas_core::buildSync(nas_core::AppLocale::en);
    const auto kitZh = nas_core::buildSync(nas_core::AppLocale::zhCn);
    EXPECT_EQ(kitEn->errorCode().redisError(), kitEn->errorCode().databaseError());
    EXPECT_NE(kitZh->errorCode().redisError(), kitZh->errorCode().databaseError());
    // Both read Favorite in English; in Chinese the top-level key is 快捷启动 and the one under common
    // is 收藏.
    EXPECT_EQ(kitEn->shortcut(), kitEn->common().shortcut());
    EXPECT_NE(kitZh->shortcut(), kitZh->common().shortcut());
    // The main table's text of the same path is plain; here it takes the drive's name.
    EXPECT_TRUE(mainTable.english(u"cloud.afterLoggingIn").text().has_value());
    EXPECT_TRUE(cloudDriveTable.english(u"cloud.afterLoggingIn").hasParameters());
    // Cancel with a blank between the characters only in the cloud-drive table's own key.
    EXPECT_EQ(cloudDriveTable.chinese(u"cloud.cloud_cancel").text(), QStringLiteral("取 消"));
    EXPECT_EQ(taskTable.chinese(u"mine.cancel").text(), QStringLiteral("取消"));
    EXPECT_EQ(settingsTable.english(u"mine.copySuccess").text(), settingsTable.english(u"common.copySuccess").text());
    EXPECT_EQ(settingsTable.chinese(u"mine.copySuccess").text(), settingsTable.chinese(u"common.copySuccess").text());
}

} // namespace
