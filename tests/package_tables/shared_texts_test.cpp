// Keys that a package table shares with the main table give the main table's texts in both
// locales; the keys with texts of their own differ from it where the main table has the path.
#include "tables.h"

#include <gtest/gtest.h>

namespace {

using namespace package_tables;

// A row needs no expected texts, because the main table's entry at the same path is the
// expectation. A change of wording made in both tables therefore needs no change here.
struct SharedCase {
    const char* name;
    TableLookups table;
    const char* keyPath;
};

// The case's name where a test prints its parameter.
void PrintTo(const SharedCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// Adds no state of its own; it only hands the row to the test through GetParam().
class SharedWithMainTable : public ::testing::TestWithParam<SharedCase> { };

// Plain entries and entries with parameters go through the same comparison, because sampleText
// fills each parameter with its own name in angle brackets. A parameter that is renamed or moved
// within the text in one table then shows up as a different string.
TEST_P(SharedWithMainTable, GivesTheMainTablesTexts)
{
    const QString path = keyPath(GetParam().keyPath);
    const auto english = sampleText(GetParam().table.english(path));
    const auto chinese = sampleText(GetParam().table.chinese(path));
    // These two checks have to come before the comparisons: sampleText gives nothing for a missing
    // path, and two empty optionals compare equal, so a path missing from both tables would
    // otherwise pass. A text that is present but empty still has a value and goes on.
    ASSERT_TRUE(english.has_value());
    ASSERT_TRUE(chinese.has_value());
    // If only the main table lacks the path, a text is compared with an empty optional, and the
    // check fails.
    EXPECT_EQ(english, sampleText(mainTable.english(path)));
    EXPECT_EQ(chinese, sampleText(mainTable.chinese(path)));
    // The sample texts alone can't tell a parameter named phone from a plain text that literally
    // contains <phone>; the list of names can.
    EXPECT_EQ(GetParam().table.english(path).parameterNames(), mainTable.english(path).parameterNames());
}

// A row belongs here only while both locales match the main table. Once either text changes in
// just one of the tables, the row fails here and fits the list of own texts below, with its
// expected texts written out.
INSTANTIATE_TEST_SUITE_P(Keys, SharedWithMainTable,
    ::testing::Values(
        SharedCase { "kit_login_plain", kitTable, "login.accountDoesNotExist" },
        SharedCase { "kit_login_empty_english", kitTable, "login.equipmentType" },
        SharedCase { "kit_login_four_blanks", kitTable, "login.passwordSpace" },
        SharedCase { "kit_login_with_parameter", kitTable, "login.welcomeRegister" },
        SharedCase { "kit_login_frozen_account", kitTable, "login.accountCurrentlyFrozenCannotBeUsed" },
        SharedCase { "kit_login_mended_step_two", kitTable, "login.logoutUserAccountStepTwo" },
        // Texts of the application's screens that the kit draws, under the main table's paths.
        SharedCase { "kit_common_complete", kitTable, "common.complete" },
        SharedCase { "kit_common_error_text", kitTable, "common.databaseError" },
        SharedCase { "kit_mine_password_hint", kitTable, "mine.enterPassword" },
        SharedCase { "kit_main_app_name", kitTable, "main.appName" },
        SharedCase { "kit_file_in_background", kitTable, "file.backgroundRunning" },
        SharedCase { "kit_time_minute", kitTable, "time.minute" },
        SharedCase { "kit_subtitles_language", kitTable, "subtitlesLanguage.gre" },
        SharedCase { "settings_plain", settingsTable, "mine.setting" },
        SharedCase { "settings_with_parameter", settingsTable, "mine.remainingDiskSize" },
        SharedCase { "settings_usage", settingsTable, "mine.usageIsStatistics" },
        SharedCase { "settings_deleting_files", settingsTable, "mine.deletingFiles" },
        SharedCase { "settings_common_copy", settingsTable, "common.copy" },
        SharedCase { "cloud_drive_progress", cloudDriveTable, "cloud.downloadedProgress" },
        SharedCase { "cloud_drive_selected_items", cloudDriveTable, "file.selectedItem" },
        SharedCase { "cloud_drive_column", cloudDriveTable, "file.sortSize" },
        SharedCase { "cloud_drive_delete", cloudDriveTable, "common.delete" },
        SharedCase { "task_complete_files", taskTable, "mine.completeFiles" },
        SharedCase { "task_network_error", taskTable, "task.networkError" },
        SharedCase { "task_current_location", taskTable, "mine.currentLocation" },
        SharedCase { "poster_from", posterTable, "poster.from" },
        SharedCase { "poster_hour_minutes", posterTable, "poster.hourMinutes" },
        SharedCase { "poster_refreshing", posterTable, "poster.refreshing" },
        SharedCase { "poster_cloud_storage", posterTable, "cloud.cloudStorage" }),
    [](const ::testing::TestParamInfo<SharedCase>& testCase) { return std::string(testCase.param.name); });

// Unlike a shared row, this one spells out both texts. Where an entry takes parameters, the row
// writes each as its name in angle brackets, the form sampleText produces: common.secondRemaining
// is expected as "Remaining <second> s".
struct OwnCase {
    const char* name;
    TableLookups table;
    const char* keyPath;
    const char16_t* english;
    const char16_t* chinese;
};

// The case's name where a test prints its parameter.
void PrintTo(const OwnCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class OwnText : public ::testing::TestWithParam<OwnCase> { };

// Checks the two texts against the row first, then that the row is in the right list: where the
// main table has the same path, at least one locale must differ from it.
TEST_P(OwnText, IsExact)
{
    const QString path = keyPath(GetParam().keyPath);
    // No separate check for a missing path is needed here. The right side is a string and not an
    // optional, so an empty optional on the left is unequal to it, even to an empty string.
    EXPECT_EQ(sampleText(GetParam().table.english(path)), QString::fromUtf16(GetParam().english));
    EXPECT_EQ(sampleText(GetParam().table.chinese(path)), QString::fromUtf16(GetParam().chinese));
    // Without this condition, a path the main table lacks would count as different merely because
    // one side has no text. Such a row is held to its exact texts only.
    if (!mainTable.english(path).isNull()) {
        // One differing locale is enough, so the two comparisons are joined with "or". A key may
        // keep the main table's English and have only its Chinese changed, or the other way round.
        const bool differs = sampleText(GetParam().table.english(path)) != sampleText(mainTable.english(path))
            || sampleText(GetParam().table.chinese(path)) != sampleText(mainTable.chinese(path));
        EXPECT_TRUE(differs) << "the main table holds the same texts";
    }
}

// Blanks and line breaks count. The Chinese of mine.deleteAminAccountAndPassword ends in a line
// break and its English does not, 密    码 holds four blanks, and 取 消 holds one. An editor that
// trims or reformats these literals makes the rows fail.
INSTANTIATE_TEST_SUITE_P(Keys, OwnText,
    ::testing::Values(
        OwnCase { "kit_product_name", kitTable, "login.brontalApp", u"BRONTAL App", u"MorvekAPP" },
        OwnCase { "kit_inner_quotes", kitTable, "login.cameraAccessPermission",
            u"Please enable \"Camera Access Permission\" in the Settings. If this permission is disabled, the BRONTAL "
            u"device cannot use the scan function properly.",
            u"请在设置中打开\u201C相机访问权限\u201D，如果禁止此权限，家庭智能存储设备将无法正常使用扫一扫功能" },
        OwnCase { "kit_remark_limit_of_the_field", kitTable, "login.remarkMustLength",
            u"The length of the remark should be between 2 to 25 characters", u"备注长度需要在2-25个字符之间" },
        // The English comes from the main table (a reference), the Chinese is the kit's own.
        OwnCase { "kit_sms_phone_chinese", kitTable, "login.smsReceivedPhone", u"Your code-receiving account is: <phone>",
            u"您接收验证码的手机号是: <phone>" },
        OwnCase { "kit_forbidden", kitTable, "login.forbidAlready", u"user has been forbid", u"账号已被禁用，请联系管理员" },
        OwnCase { "kit_top_level_favorite", kitTable, "shortcut", u"Favorite", u"快捷启动" },
        OwnCase { "kit_common_favorite", kitTable, "common.shortcut", u"Favorite", u"收藏" },
        OwnCase { "kit_seconds", kitTable, "common.secondRemaining", u"Remaining <second> s", u"剩余<second> s" },
        OwnCase { "settings_language_name", settingsTable, "languageName", u"English", u"中文" },
        OwnCase { "settings_chinese_only_differs", settingsTable, "mine.passwordInvalid", u"Invalid password", u"密码不合法" },
        OwnCase { "settings_english_only_differs", settingsTable, "mine.cancelThisAccount", u"Cancel this account",
            u"注销此账号" },
        OwnCase { "settings_trailing_line_break", settingsTable, "mine.deleteAminAccountAndPassword",
            u"\u2460 Delete the administrator account and password existing on the device;\n\u2461 Hardware light "
            u"source/decorative light/fan/hard disk intelligent sleep Settings are restored to factory defaults.\n"
            u"\u2462 Network and wifi related Settings are restored to factory Settings;\n\u2463 The system version and "
            u"firmware version cannot be rolled back.",
            u"\u2460 删除存在设备上的管理员账号和密码\uFF1B\n\u2461 硬件灯源/装饰灯/风扇/硬盘智能休眠相关设置恢复出厂设置\uFF1B\n"
            u"\u2462 网络和wifi相关设置恢复出厂设置\uFF1B\n\u2463 系统版本和固件版本不回退。\n" },
        OwnCase { "settings_four_blanks", settingsTable, "mine.passwordSpace", u"Password", u"密    码" },
        OwnCase { "settings_full_width_comma", settingsTable, "mine.andTheReleaseTheButton",
            u"\uFF0Cand then release the button\uFF1B", u"\uFF0C然后放开按键\uFF1B" },
        OwnCase { "settings_remark_limit_of_the_field", settingsTable, "mine.remarkMustLength",
            u"The length of the remark should be between 2 to 25 characters", u"备注长度需要在2-25个字符之间" },
        OwnCase { "settings_set_password", settingsTable, "login.setPassword", u"Set a password", u"设置密码（必填项）" },
        OwnCase { "cloud_drive_blank_between_characters", cloudDriveTable, "cloud.cloud_cancel", u"Cancel", u"取 消" },
        OwnCase { "cloud_drive_parameter_here", cloudDriveTable, "cloud.afterLoggingIn",
            u"After logging in, you can import content from <cloud> to Orvane, or export content from Orvane to <cloud>",
            u"登录后可将<cloud>内容导入到Lumora中\uFF0C或者导出Lumora内容到<cloud>" },
        OwnCase { "cloud_drive_download_to", cloudDriveTable, "cloud.downloadTo", u"Download to BRONTAL", u"下载到Lumora" },
        OwnCase { "task_tips", taskTable, "mine.note", u"Tips", u"提示" },
        OwnCase { "task_deleting", taskTable, "mine.deleting", u"Deleting", u"正在删除" },
        OwnCase { "task_device_unreachable", taskTable, "mine.deviceCannotBeConnected",
            u"Unable to connect to the device, please check if the device is running properly.",
            u"连接不上设备\uFF0C请检查设备是否正常运行或重启nas设备" },
        OwnCase { "poster_wall", posterTable, "poster.posterWall", u"Poster wall", u"海报墙" },
        OwnCase { "poster_recently_viewed", posterTable, "poster.recentlyViewed", u"R-viewed", u"最近观看" },
        OwnCase { "poster_mobile_cloud", posterTable, "cloud.mobileCloud", u"Mobile Cloud", u"移动云盘" },
        OwnCase { "poster_top_level", posterTable, "appName", u"Poster Wall", u"海报墙" },
        OwnCase { "picture_copy", pictureTable, "FileActionType.copy", u"Copy", u"复制" },
        OwnCase { "picture_view_artwork", pictureTable, "FileActionType.lookOrigin", u"View artwork", u"查看原图" },
        OwnCase { "video_player", videoPlayerTable, "appName", u"Video Player", u"视频播放器" }),
    [](const ::testing::TestParamInfo<OwnCase>& testCase) { return std::string(testCase.param.name); });

// Has no expected texts: the path must have no entry in either locale.
struct AbsentCase {
    const char* name;
    TableLookups table;
    const char* keyPath;
};

// The case's name where a test prints its parameter.
void PrintTo(const AbsentCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class AbsentKeyPath : public ::testing::TestWithParam<AbsentCase> { };

// Both locales are asked, so an entry added to just one of them fails as well.
TEST_P(AbsentKeyPath, GivesNothing)
{
    const QString path = keyPath(GetParam().keyPath);
    EXPECT_TRUE(GetParam().table.english(path).isNull());
    EXPECT_TRUE(GetParam().table.chinese(path).isNull());
}

// The code dialog's account line: the main table's text, kept apart from the kit's own
// login.smsReceivedPhone, whose Chinese names the phone.
TEST(SharedWithMainTable, TheCodeDialogsAccountLineIsTheMainTablesUnderAPathOfItsOwn)
{
    // The two tables hold this line under different paths, so it can't be a row of the shared
    // cases, which look up one path in both tables.
    const QString kitPath = keyPath("login.smsReceivedAccount");
    const QString mainPath = keyPath("login.smsReceivedPhone");
    EXPECT_EQ(sampleText(kitTable.english(kitPath)), sampleText(mainTable.english(mainPath)));
    EXPECT_EQ(sampleText(kitTable.chinese(kitPath)), sampleText(mainTable.chinese(mainPath)));
    // Compares the parameter names as well, so a caller can fill either entry with the same
    // parameters.
    EXPECT_EQ(kitTable.english(kitPath).parameterNames(), mainTable.english(mainPath).parameterNames());
    // The main table's path is looked up in the kit's table on purpose: the kit has an entry there
    // too, with Chinese of its own. Only the Chinese is compared, since the English of that entry
    // is the main table's and so equals this line's.
    EXPECT_NE(sampleText(kitTable.chinese(kitPath)), sampleText(kitTable.chinese(mainPath)));
}

// The rows cover the ways a path can miss. A section such as errorCode is no text itself, though
// it has keys below it; an empty path finds nothing; and case matters, as cloud.downloadTo exists
// but Cloud.downloadTo does not. A key of another table isn't found either: poster.refreshing is
// in the poster table, and the task table gives nothing for it.
INSTANTIATE_TEST_SUITE_P(Paths, AbsentKeyPath,
    ::testing::Values(
        AbsentCase { "kit_section_alone", kitTable, "errorCode" },
        AbsentCase { "kit_empty", kitTable, "" },
        AbsentCase { "kit_main_only_login_key", kitTable, "login.emailLogin" },
        AbsentCase { "settings_main_only_mine_key", settingsTable, "mine.hour" },
        AbsentCase { "settings_unknown", settingsTable, "mine.noSuchKey" },
        AbsentCase { "cloud_drive_case_differs", cloudDriveTable, "Cloud.downloadTo" },
        AbsentCase { "task_unknown_section", taskTable, "poster.refreshing" },
        AbsentCase { "poster_key_only_in_main", posterTable, "poster.languagePreference" },
        AbsentCase { "picture_action_without_label", pictureTable, "FileActionType.share" },
        AbsentCase { "video_player_section", videoPlayerTable, "common.ok" }),
    [](const ::testing::TestParamInfo<AbsentCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
