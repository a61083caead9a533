/*
 * Checks the shell helpers that produce or carry short texts: durations, language names, the
 * request's language code, the clipboard and the application version. They run on KitFixture,
 * which starts each test in English; tests of translated texts switch to Chinese halfway and call
 * the helper again, so a result kept from the first language would be noticed. The clipboard and
 * version helpers are coroutines and are run to their end with QCoro::waitFor.
 */
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/shell/clipboard_util.h"
#include "nas_core/shell/date_util.h"
#include "nas_core/shell/language_util.h"
#include "nas_core/shell/version_utils.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {



struct DurationCase {
    const char* name;
    // No value is a case apart from zero, though both are shown as an empty text.
    std::optional<qint64> seconds;
    const char* english;
    const char* chinese;
};

class DurationText : public KitFixture, public ::testing::WithParamInterface<DurationCase> { };

struct NameCase {
    const char* name;
    const char* code;
    const char* english;
    const char* chinese;
};

class LanguageName : public KitFixture, public ::testing::WithParamInterface<NameCase> { };

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param)
{
    return param.param.name;
}

} // namespace

TEST_P(DurationText, JoinsDaysHoursAndMinutes)
{
    EXPECT_EQ(shell::DateUtil::formatDurationSecond(GetParam().seconds), QString::fromUtf8(GetParam().english));
    setKitLanguage(KitLanguage::zhCn);
    EXPECT_EQ(shell::DateUtil::formatDurationSecond(GetParam().seconds), QString::fromUtf8(GetParam().chinese));
}

// Units that are zero are left out, seconds are dropped and nothing separates the parts. 90061 is
// 86400 + 3600 + 60 + 1, so one of each unit and a lost second. Two days, five minutes and seven
// seconds have no hours and read "2Day5Minute"; the English units take no plural.
INSTANTIATE_TEST_SUITE_P(Seconds, DurationText,
    ::testing::Values(DurationCase {"no_value", std::nullopt, "", ""},
        DurationCase {"zero", 0, "", ""},
        DurationCase {"under_a_minute", 59, "", ""},
        DurationCase {"one_hour", 3600, "1Hour", "1小时"},
        DurationCase {"hour_and_minute", 3660, "1Hour1Minute", "1小时1分"},
        DurationCase {"one_day", 86400, "1Day", "1天"},
        DurationCase {"all_three", 90061, "1Day1Hour1Minute", "1天1小时1分"},
        DurationCase {"days_and_minutes", 2 * 86400 + 5 * 60 + 7, "2Day5Minute", "2天5分"}),
    caseName<DurationCase>);

TEST_P(LanguageName, NamesKnownCodesInTheInterfaceLanguage)
{
    EXPECT_EQ(LanguageUtil::convertLanguageCodeToChinese(QString::fromUtf8(GetParam().code)), QString::fromUtf8(GetParam().english));
    setKitLanguage(KitLanguage::zhCn);
    EXPECT_EQ(LanguageUtil::convertLanguageCodeToChinese(QString::fromUtf8(GetParam().code)), QString::fromUtf8(GetParam().chinese));
}

// A code without a name comes back unchanged. The lookup is case-sensitive and knows three-letter
// codes, so "ENG" and "en" are returned as they are.
INSTANTIATE_TEST_SUITE_P(Codes, LanguageName,
    ::testing::Values(NameCase {"english", "eng", "English", "英语"},
        NameCase {"chinese", "chi", "Chinese", "中文"},
        NameCase {"greek", "gre", "Greek", "希腊语"},
        NameCase {"modern_greek", "ell", "Modern Greek", "现代希腊语"},
        NameCase {"norwegian_bokmal_as_norwegian", "nob", "Norwegian", "挪威语"},
        NameCase {"unknown", "und", "und", "und"},
        NameCase {"upper_case_unchanged", "ENG", "ENG", "ENG"},
        NameCase {"two_letters_unchanged", "en", "en", "en"}),
    caseName<NameCase>);

TEST_F(KitFixture, EveryKnownLanguageCodeHasANameInBothLanguages)
{
    for (const char* code : LanguageUtil::knownCodes()) {
        const QString key = QString::fromLatin1(code);
        setKitLanguage(KitLanguage::en);
        // An unchanged code means that no name was found, so inequality proves there is one.
        // EXPECT lets the loop go on, and the streamed code tells which entry failed.
        EXPECT_NE(LanguageUtil::convertLanguageCodeToChinese(key), key) << code;
        setKitLanguage(KitLanguage::zhCn);
        EXPECT_NE(LanguageUtil::convertLanguageCodeToChinese(key), key) << code;
    }
    // The loop has left the interface in Chinese, so the two Norwegian codes are compared in that
    // language.
    EXPECT_EQ(LanguageUtil::convertLanguageCodeToChinese(QStringLiteral("nob")),
        LanguageUtil::convertLanguageCodeToChinese(QStringLiteral("nor")));
}

TEST_F(KitFixture, RequestLanguageFollowsTheMainTable)
{
    EXPECT_EQ(LanguageUtil::getLanguageCode(), QStringLiteral("EN"));
    setKitLanguage(KitLanguage::zhCn);
    EXPECT_EQ(LanguageUtil::getLanguageCode(), QStringLiteral("CN"));
}

TEST_F(KitFixture, ClipboardTakesTextAndLeavesItAloneForAnEmptyOne)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Puts a known text there first, so that a clipboard left alone can be told from one that was
    // emptied.
    clipboard->setText(QStringLiteral("before"));
    EXPECT_FALSE(QCoro::waitFor(ClipboardUtil::copy(QString())));
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
    EXPECT_TRUE(QCoro::waitFor(ClipboardUtil::copy(QStringLiteral("http://h/x"))));
    EXPECT_EQ(clipboard->text(), QStringLiteral("http://h/x"));
}

TEST_F(KitFixture, AppVersionIsTheShortVersion)
{
    // The version belongs to the whole process, so it is saved here and put back at the end for
    // the tests that follow.
    const QString before = QCoreApplication::applicationVersion();
    // The part from the plus sign on must be cut off; the second version has none and must come
    // back whole.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.2+57"));
    EXPECT_EQ(QCoro::waitFor(VersionUtils::getAppVersion()), QStringLiteral("1.4.2"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    EXPECT_EQ(QCoro::waitFor(VersionUtils::getAppVersion()), QStringLiteral("0.1.0"));
    QCoreApplication::setApplicationVersion(before);
}
