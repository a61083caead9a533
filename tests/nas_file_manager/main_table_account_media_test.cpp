// The main table's account, device and media-library texts: exact blanks, line breaks and
// full-width punctuation, and the texts with parameters.
#include "tests/nas_file_manager/main_table_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace main_table_test;

class AccountAndMediaText : public ::testing::TestWithParam<ExactCase> { };

// Looks the key path up in each language's table and compares every character, so a trimmed blank
// or a swapped colon fails. Since text() may hold no value, a key without plain text fails the
// comparison as well.
TEST_P(AccountAndMediaText, IsExact)
{
    const QString keyPath = QString::fromUtf8(GetParam().keyPath);
    EXPECT_EQ(table(AppLocale::en)[keyPath].text(), QString::fromUtf16(GetParam().english));
    EXPECT_EQ(table(AppLocale::zhCn)[keyPath].text(), QString::fromUtf16(GetParam().chinese));
}

INSTANTIATE_TEST_SUITE_P(Rows, AccountAndMediaText,
    ::testing::Values(
        ExactCase { "line_break_only_in_chinese", "mine.modifyProfilePicture", u"Change", u"修改\n头像" },
        ExactCase { "sentence_cut_in_the_middle", "mine.recycleBin90Days",
            u"It can be retained in the recycle bin for up to 90 days, after which the files will be ",
            u"最多可在回收站保留90天\uFF0C到期后文件将" },
        ExactCase { "leading_blank", "mine.downloadThirdPartyMediaPlayer", u" download third-party media player",
            u"下载第三方播放器" },
        ExactCase { "blanks_at_both_ends", "mine.downloadNasPcClient", u" download NAS Pc client. ", u"下载NAS电脑客户端" },
        ExactCase { "colon_and_blank", "mine.localSambaUsername", u"Local Samba Username: ", u"本机Samba用户名\uFF1A" },
        ExactCase { "escaped_quotes", "mine.youNeedSetPasswordSambaFunction",
            u"You need to set a password before using the Samba function. Please click \"Set Password\" to proceed.",
            u"您需要设置密码后才能使用Samba功能,请点击\"设置密码\"进行设置" },
        ExactCase { "same_chinese_as_status_mismatch", "mine.systemConfigurationMismatch", u"System configuration mismatch",
            u"系统状态不匹配" },
        ExactCase { "mode_named_only_in_chinese", "mine.currentlyUsedStorageModeRAID1", u"Current storage mode: ",
            u"当前使用储存模式\uFF1ARAID1" },
        ExactCase { "line_break_before_label", "mine.accountBeenActivated",
            u"Your TarveloObrix account has been activated. \nPhone number:", u"已为您开通了QuenmarObrix账号\n手机号:" },
        ExactCase { "placeholder_kept", "mine.lastUpdatedTime", u"Last updated at %T", u"最后更新 %T" },
        ExactCase { "read_by_key_path", "mine.downloading", u"Downloading", u"正在下载" },
        ExactCase { "full_width_colon_in_english", "poster.director", u"Director\uFF1A", u"导演\uFF1A" },
        ExactCase { "ascii_colon_without_blank", "poster.pathRootDir", u"Path:Root directory", u"路径\uFF1A根目录" },
        ExactCase { "asterisks_are_text", "poster.stepOne", u"* This setting applies only to new and scraped media content",
            u"* 此设置保存后 仅生效于**新添加并刮削** 的影视库内容。" },
        ExactCase { "underscore_key", "poster.mobile_network_disk", u"Mobile cloud drive", u"移动云盘" },
        ExactCase { "genre", "poster.wuxai", u"WuXia", u"武侠" }),
    [](const ::testing::TestParamInfo<ExactCase>& testCase) { return std::string(testCase.param.name); });

// Calls the typed accessors with named arguments and checks the finished sentence. The table adds
// no blanks around a value, so 5 gives "remaining5days" in English; whatever spacing a text has is
// written in the text itself.
TEST(MainTableAccountAndMedia, TextsWithParameters)
{
    const Translations& en = table(AppLocale::en);
    const Translations& zh = table(AppLocale::zhCn);
    EXPECT_EQ(en.mine().remainingNumDays({ .num = 5 }), QStringLiteral("remaining5days"));
    EXPECT_EQ(zh.mine().remainingNumDays({ .num = 5 }), QStringLiteral("剩余5天"));
    EXPECT_EQ(en.mine().anAccountHasBeenCreated({ .num = 3 }), QStringLiteral("3account created"));
    EXPECT_EQ(zh.mine().anAccountHasBeenCreated({ .num = 3 }), QStringLiteral("已创建3个账号"));
    EXPECT_EQ(en.mine().numImages({ .num = 3 }), QStringLiteral("3images"));
    // Two values go into one text, each at its own place. The quotes around A belong to the text,
    // so callers pass the bare name.
    EXPECT_EQ(en.mine().clickDownloadApp({ .link = "L", .appName = "A" }), QStringLiteral("Click L download 'A' APP"));
    EXPECT_EQ(zh.mine().clickDownloadApp({ .link = "L", .appName = "A" }), QStringLiteral("点击L下载 'A' APP"));
    // Zero gets no wording of its own, and 2 gives "2 hour" below: the number is put in without
    // choosing a plural form.
    EXPECT_EQ(en.mine().remainingDays({ .day = 0 }), QStringLiteral("Remaining 0 days, can delete account"));
    EXPECT_EQ(zh.mine().minutes({ .minutes = 10 }), QStringLiteral("10 分钟"));
    EXPECT_EQ(en.mine().hour({ .h = 2 }), QStringLiteral("2 hour"));
    EXPECT_EQ(en.mine().deletingFiles({ .num = 5 }), QStringLiteral("Deleting\uFF1A5files"));
    EXPECT_EQ(zh.mine().deletingFiles({ .num = 5 }), QStringLiteral("已删除\uFF1A5个文件"));
    EXPECT_EQ(en.poster().seasonNum({ .num = 2 }), QStringLiteral("Season2"));
    EXPECT_EQ(zh.poster().episodeNum({ .num = 2 }), QStringLiteral("第 2 集"));
    EXPECT_EQ(en.poster().numEpisodes({ .num = 12 }), QStringLiteral("12Episodes"));
    EXPECT_EQ(zh.poster().hourMinutes({ .hour = 1, .minutes = 5 }), QStringLiteral("1 小时 5 分钟"));
    // Arguments are matched by name, not by their place in the sentence: cloud is given first, yet
    // English puts the user first, "Amy from 139". Designated initialisers must still follow the
    // order in which the members are declared.
    EXPECT_EQ(en.poster().from({ .cloud = "139", .user = "Amy" }), QStringLiteral("Amy from 139"));
    EXPECT_EQ(zh.poster().from({ .cloud = "139", .user = "Amy" }), QStringLiteral("来自Amy的139"));
    // The same entry read by key path. With a parameter to fill it has no plain text, so text() is
    // empty, and calling it with a map from parameter name to string gives the sentence. The
    // result equals that of the typed call with h = 2.
    const nas_i18n::FlatEntry hour = en[u"mine.hour"];
    EXPECT_FALSE(hour.text().has_value());
    EXPECT_EQ(hour({ { QStringLiteral("h"), QStringLiteral("2") } }), QStringLiteral("2 hour"));
}

// The address appears on its own and again inside the description of each language, so a change to
// it has to reach all of those texts.
TEST(MainTableAccountAndMedia, SyncAddressIsTheSameInBothLanguages)
{
    const auto english = table(AppLocale::en)[u"mine.syncDownloadLink"].text();
    // Has to come before the comparison and the dereferences below: two missing texts would
    // compare equal, and reading an empty optional is undefined.
    ASSERT_TRUE(english.has_value());
    EXPECT_EQ(english, table(AppLocale::zhCn)[u"mine.syncDownloadLink"].text());
    EXPECT_TRUE(table(AppLocale::en).mine().syncFunctionDescription().contains(*english));
    EXPECT_TRUE(table(AppLocale::zhCn).mine().syncFunctionDescription().contains(*english));
}

// The code goes to a phone or an e-mail address: the text says "account" in both languages.
TEST(MainTableAccountAndMedia, SmsReceivingTextNamesTheAccount)
{
    // The parameter is named phone but takes any account string, here an e-mail address, and shows
    // it unchanged. Both languages use an ASCII colon and one blank before it.
    EXPECT_EQ(table(AppLocale::en).login().smsReceivedPhone({ .phone = "a@b.com" }),
        QStringLiteral("Your code-receiving account is: a@b.com"));
    EXPECT_EQ(table(AppLocale::zhCn).login().smsReceivedPhone({ .phone = "a@b.com" }),
        QStringLiteral("您接收验证码的账号是: a@b.com"));
}

} // namespace
