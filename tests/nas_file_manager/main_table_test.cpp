// The main table's texts that carry more than their key: exact punctuation, blanks and line
// breaks, and the texts with parameters.
#include "tests/nas_file_manager/main_table_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace main_table_test;

class MainTableText : public ::testing::TestWithParam<ExactCase> { };

// English and Chinese are separate expectations, so one run reports both when a row is wrong in
// each.
TEST_P(MainTableText, IsExact)
{
    const QString keyPath = QString::fromUtf8(GetParam().keyPath);
    EXPECT_EQ(table(AppLocale::en)[keyPath].text(), QString::fromUtf16(GetParam().english));
    EXPECT_EQ(table(AppLocale::zhCn)[keyPath].text(), QString::fromUtf16(GetParam().chinese));
}

INSTANTIATE_TEST_SUITE_P(Rows, MainTableText,
    ::testing::Values(
        ExactCase { "full_width_question_mark", "common.confirmShutdown", u"Confirm shutdown\uFF1F", u"确定要关机吗\uFF1F" },
        ExactCase { "trailing_blank_and_full_width_colon", "main.appName", u"App name: ", u"应用名称\uFF1A" },
        ExactCase { "lf_against_crlf", "main.onlineVideoDownload", u"Online video Download\n(PC installation)",
            u"在线视频下载\r\n(电脑安装)" },
        ExactCase { "trailing_blank", "sharedProtocol.title", u"File Shared Protocol ", u"文件共享协议" },
        ExactCase { "leading_blanks_and_empty_lines", "timemachine.timemachineUseAllDesc",
            u"   \u203A Open System Settings > General > Time Machine on your Mac.\n   \u203A Click Select Disk.\n"
            u"   \u203A In the pop-up window, select the Tarvelo Disk and click Confirm.\n"
            u"   \u203A Input samba username and password and click Confirm\n\n",
            u"   \u203A 打开mac的'系统设置-通用-时间机器'\n   \u203A 点击'选择磁盘'\n   \u203A 弹窗中选择Morvek磁盘,点击'确认'\n"
            u"   \u203A 输入samba的用户名密码,确认\n\n" },
        ExactCase { "empty_english", "login.equipmentType", u"", u"设备型号:" },
        ExactCase { "full_width_in_english", "login.andTheReleaseTheButton", u"\uFF0Cand then release the button\uFF1B",
            u"\uFF0C然后放开按键\uFF1B" },
        ExactCase { "four_blanks", "login.passwordSpace", u"Password", u"密    码" },
        ExactCase { "underscore_key", "login.ip_login", u"IP Login", u"IP直连登录" },
        ExactCase { "blank_between_characters", "cloud.cancel", u"Cancel", u"取 消" },
        ExactCase { "one_word", "cloud.downloadFailed", u"DownloadFailed", u"下载失败" },
        ExactCase { "double_quote", "file.folderNameCannotContainCharacters",
            u"The folder name cannot contain any of the following characters: /:*?\" < > | # %",
            u"文件夹名称不能包含下列任何字符\uFF1A/:*?\"<>|#%" },
        ExactCase { "product_name", "channel.morVek", u"TarveloObrix", u"QuenmarObrix" },
        ExactCase { "keys_as_listed", "smart.ultraNMACRCErrorRate", u"Ultra DMA CRC Error Rate", u"UltraDMA通讯CRC错误" },
        ExactCase { "meaning_differs", "onlineDownload.move", u"Move", u"移除" }),
    [](const ::testing::TestParamInfo<ExactCase>& testCase) { return std::string(testCase.param.name); });

// Records which keys carry equal texts and where that holds, so an edit to one half of a pair is
// noticed.
TEST(MainTable, PairsThatShareTexts)
{
    for (const AppLocale locale : { AppLocale::en, AppLocale::zhCn }) {
        const Translations& t = table(locale);
        // These two pairs match in both languages, hence the loop over the locales.
        EXPECT_EQ(t.subtitlesLanguage().nor(), t.subtitlesLanguage().nob());
        EXPECT_EQ(t.sharedProtocol().dlnaConnectionDesc(), t.sharedProtocol().dlnaApp());
    }
    // Here the Chinese texts coincide while the English ones differ. The keys therefore can't be
    // merged, though the Chinese table alone would suggest it. The folder texts below follow the
    // same pattern.
    EXPECT_EQ(table(AppLocale::zhCn).common().redisError(), table(AppLocale::zhCn).common().databaseError());
    EXPECT_NE(table(AppLocale::en).common().redisError(), table(AppLocale::en).common().databaseError());
    EXPECT_EQ(table(AppLocale::zhCn).sharedProtocol().dlnaMyFolder(), table(AppLocale::zhCn).timemachine().timemachineDefFolder());
    EXPECT_NE(table(AppLocale::en).sharedProtocol().dlnaMyFolder(), table(AppLocale::en).timemachine().timemachineDefFolder());
    // C++ keywords as keys get a trailing underscore in code; the key path stays as it is.
    EXPECT_EQ(table(AppLocale::zhCn).login().delete_(), QStringLiteral("继续删除"));
    // The lookup uses "login.delete" without the underscore that the accessor delete_() needs.
    EXPECT_EQ(table(AppLocale::en)[u"login.delete"].text(), QStringLiteral("Delete"));
    // An unknown key path gives a null entry that can be tested, and underscores count:
    // "login.ip_login" is a key in the rows above, while "login.iplogin" isn't.
    EXPECT_TRUE(table(AppLocale::en)[u"login.iplogin"].isNull());
}

// Covers typed calls and lookups by key path, whose results have to agree. Most texts are checked
// whole, so the blanks around the inserted value count too.
TEST(MainTable, TextsWithParameters)
{
    const Translations& en = table(AppLocale::en);
    const Translations& zh = table(AppLocale::zhCn);
    // The English text begins with a blank and has none before the number, so 3 gives " Count3".
    EXPECT_EQ(en.sharedProtocol().dlnaSumFolder({ .sum = 3 }), QStringLiteral(" Count3"));
    EXPECT_EQ(zh.sharedProtocol().dlnaSumFolder({ .sum = 3 }), QStringLiteral("共3个"));
    // The flat lookup takes each value as a string under its parameter's name, "3" here, where the
    // typed call above takes the number 3. Both give the same sentence.
    EXPECT_EQ(zh[u"sharedProtocol.dlnaSumFolder"]({ { QStringLiteral("sum"), QStringLiteral("3") } }), QStringLiteral("共3个"));
    EXPECT_EQ(en.file().selectedItem({ .num = 3 }), QStringLiteral("Selected item is 3"));
    EXPECT_EQ(zh.file().selectedItem({ .num = 3 }), QStringLiteral("已选3项"));
    EXPECT_EQ(en.file().folderBeingOperated({ .num = 2 }), QStringLiteral("2 folder is being operated"));
    EXPECT_EQ(zh.file().folderBeingOperated({ .num = 2 }), QStringLiteral("正在将2个文件夹进行操作"));
    // The name num doesn't mean a number: this text takes a path, while selectedItem above takes a
    // count under the same name.
    EXPECT_EQ(en.task().otherFiles({ .num = "home/a.txt" }), QStringLiteral("home/a.txt and other files"));
    EXPECT_EQ(zh.task().otherFiles({ .num = "home/a.txt" }), QStringLiteral("home/a.txt 等多个文件"));
    EXPECT_EQ(zh.lately().from({ .model = "iPhone" }), QStringLiteral("来自 iPhone"));
    EXPECT_EQ(en.file().otherShared({ .otherUser = "Amy" }), QStringLiteral("Shared by Amy"));
    EXPECT_EQ(zh.file().otherShared({ .otherUser = "Amy" }), QStringLiteral("Amy共享的"));
    // The percent sign is part of the text, so callers pass 42 and not "42%".
    EXPECT_EQ(en.cloud().downloadedProgress({ .progress = 42 }), QStringLiteral("download42%"));
    EXPECT_EQ(zh.cloud().downloadedProgress({ .progress = 42 }), QStringLiteral("已下载42%"));
    EXPECT_EQ(zh.task().backingUpLocalAlbums({ .num = 5 }), QStringLiteral("正在备份本地相册\uFF08剩余5)"));
    // Two keys with different parameter names, second and time, read the same in English for the
    // value 9 but differ in Chinese, so one can't stand in for the other.
    EXPECT_EQ(en.login().secondRemaining({ .second = 9 }), en.login().redundantSeconds({ .time = 9 }));
    EXPECT_NE(zh.login().secondRemaining({ .second = 9 }), zh.login().redundantSeconds({ .time = 9 }));
    // The map key has to be the parameter's name, phone, even though the value is a user name. The
    // pieces of the expected string join without a break, so the blank after "being" is needed.
    EXPECT_EQ(en[u"login.accountCurrentlyFrozenCannotBeUsed"]({ { QStringLiteral("phone"), QStringLiteral("Amy") } }),
        QStringLiteral("Amy account is currently frozen and cannot be used. The data under the account is being "
                       "deleted and may take a long time."));
    // Only the ending is checked: a Chinese full stop followed by one blank, which trimming would
    // remove.
    EXPECT_TRUE(zh.photo().notAuthorizationPhotoPermission({ .appName = "X" }).endsWith(QStringLiteral("。 ")));
}

TEST(MainTable, KeyPathsOfTheTaskTabs)
{
    // Controllers keep key paths of tab labels and read them through the flat lookup.
    for (const char16_t* keyPath : { u"task.downloadComplete", u"cloud.downloadFailed", u"cloud.downloadTo" }) {
        // Key paths held as strings aren't checked by the compiler, so a renamed key would show up
        // only at run time. The test asks for a plain text to exist and leaves its wording open.
        EXPECT_TRUE(table(AppLocale::zhCn)[QString::fromUtf16(keyPath)].text().has_value());
    }
}

} // namespace
