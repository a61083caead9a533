// Reading locale tags: the supported locale that a tag names.
#include "sample_core/i18n/strings.g.h"

#include <gtest/gtest.h>

namespace {

using sample_core::AppLocale;
using sample_core::AppLocaleUtils;

struct ParseCase {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and underscores
    // and wants each name once. That is why a dash is spelled out, as in zh_dash_CN.
    const char* name;
    // UTF-8 text, handed to the parser as it stands, blanks and line feeds included.
    const char* tag;
    AppLocale expected;
};

// The case's name where a test prints its parameter.
void PrintTo(const ParseCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class LocaleParse : public ::testing::TestWithParam<ParseCase> { };

// parse() has no failure result: the answer is a supported locale for every row. English therefore
// stands for a match, for an unsupported language and for text that is no tag, and callers can't
// tell these apart from the result.
TEST_P(LocaleParse, GivesTheSupportedLocale)
{
    EXPECT_EQ(AppLocaleUtils::parse(QString::fromUtf8(GetParam().tag)), GetParam().expected);
}

// The rows show the order of the match. "zh_TW" gives Chinese by its language, "de_CN" by its
// country although German is not supported, and "fr" matches neither and falls back to English.
// The form comes first: "zh" alone is Chinese, but "zh_cn" and "zh_" are not read as tags and give
// English.
INSTANTIATE_TEST_SUITE_P(Tags, LocaleParse,
    ::testing::Values(
        ParseCase { "en", "en", AppLocale::en },
        ParseCase { "en_US", "en_US", AppLocale::en },
        ParseCase { "fr", "fr", AppLocale::en },
        ParseCase { "zh_CN", "zh_CN", AppLocale::zhCn },
        ParseCase { "zh_dash_CN", "zh-CN", AppLocale::zhCn },
        ParseCase { "zh", "zh", AppLocale::zhCn },
        ParseCase { "zh_TW", "zh_TW", AppLocale::zhCn },
        ParseCase { "de_CN_by_country", "de_CN", AppLocale::zhCn },
        ParseCase { "empty", "", AppLocale::en },
        ParseCase { "upper_case_language", "EN", AppLocale::en },
        ParseCase { "lower_case_country", "zh_cn", AppLocale::en },
        // More tags: scripts, three-letter languages, numeric regions, stray text.
        ParseCase { "zh_Hans_CN", "zh_Hans_CN", AppLocale::zhCn },
        ParseCase { "zh_Hant", "zh-Hant", AppLocale::zhCn },
        ParseCase { "en_Latn", "en_Latn", AppLocale::en },
        ParseCase { "yue_CN", "yue_CN", AppLocale::zhCn },
        ParseCase { "fil_PH", "fil_PH", AppLocale::en },
        ParseCase { "es_419", "es_419", AppLocale::en },
        ParseCase { "ja_JP", "ja_JP", AppLocale::en },
        ParseCase { "undefined", "und", AppLocale::en },
        ParseCase { "one_letter", "z", AppLocale::en },
        ParseCase { "four_letters", "zhcn", AppLocale::en },
        ParseCase { "trailing_blank", "zh_CN ", AppLocale::en },
        ParseCase { "underscore_only", "zh_", AppLocale::en },
        ParseCase { "dot_encoding", "zh_CN.UTF-8", AppLocale::en },
        // The whole text must be a tag: a line feed before or after it is no tag.
        ParseCase { "trailing_line_feed", "zh_CN\n", AppLocale::en },
        ParseCase { "leading_line_feed", "\nzh_CN", AppLocale::en },
        ParseCase { "line_feed_between", "zh\n_CN", AppLocale::en },
        ParseCase { "trailing_carriage_return", "zh_CN\r\n", AppLocale::en },
        ParseCase { "language_with_line_feed", "zh\n", AppLocale::en }),
    [](const ::testing::TestParamInfo<ParseCase>& testCase) { return std::string(testCase.param.name); });

struct SavedCase {
    const char* name;
    // No value means that nothing was ever saved, while an empty QString is a saved but empty
    // text. Both lead to English.
    std::optional<QString> saved;
    AppLocale expected;
};

// The case's name where a test prints its parameter.
void PrintTo(const SavedCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class SavedLanguageValue : public ::testing::TestWithParam<SavedCase> { };

// A saved value is read more strictly than a tag in parse(). "zh" and "zh-CN" give Chinese there
// but English here, where "zh_CN" is the one spelling in the table that restores Chinese. Whoever
// saves a language has to write exactly that form.
TEST_P(SavedLanguageValue, GivesTheStartLocale)
{
    EXPECT_EQ(AppLocaleUtils::fromSavedTag(GetParam().saved), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, SavedLanguageValue,
    ::testing::Values(
        SavedCase { "zh_CN", QStringLiteral("zh_CN"), AppLocale::zhCn },
        SavedCase { "en", QStringLiteral("en"), AppLocale::en },
        SavedCase { "absent", std::nullopt, AppLocale::en },
        SavedCase { "empty", QString(), AppLocale::en },
        SavedCase { "zh_only", QStringLiteral("zh"), AppLocale::en },
        SavedCase { "dash", QStringLiteral("zh-CN"), AppLocale::en },
        SavedCase { "garbage", QStringLiteral("klingon!"), AppLocale::en },
        SavedCase { "trailing_line_feed", QStringLiteral("zh_CN\n"), AppLocale::en }),
    [](const ::testing::TestParamInfo<SavedCase>& testCase) { return std::string(testCase.param.name); });

// The position in both lists follows the enumeration: en first, zhCn second. Code that pairs an
// index with a locale depends on this order.
TEST(AppLocaleUtils, SupportedLocalesInEnumerationOrder)
{
    const auto codes = AppLocaleUtils::supportedCodes();
    // ASSERT stops the test here when the size is wrong, so the indexing below never runs past the
    // end.
    ASSERT_EQ(codes.size(), 2U);
    // The codes are compared as a whole, so a part that a locale lacks has to be empty: English
    // has a language only, Chinese a language and a country.
    EXPECT_EQ(codes[0], (nas_i18n::LocaleCodes { QStringLiteral("en"), {}, {} }));
    EXPECT_EQ(codes[1], (nas_i18n::LocaleCodes { QStringLiteral("zh"), {}, QStringLiteral("CN") }));
    const QList<QLocale> locales = AppLocaleUtils::supportedLocales();
    ASSERT_EQ(locales.size(), 2);
    EXPECT_EQ(locales[0].language(), QLocale::English);
    EXPECT_EQ(locales[1].language(), QLocale::Chinese);
    EXPECT_EQ(locales[1].territory(), QLocale::China);
    EXPECT_EQ(AppLocaleUtils::baseLocale(), AppLocale::en);
    EXPECT_EQ(AppLocaleUtils::tag(AppLocale::en), QStringLiteral("en"));
    // This is the spelling that fromSavedTag() accepts, so a tag written to the settings reads
    // back as the same locale.
    EXPECT_EQ(AppLocaleUtils::tag(AppLocale::zhCn), QStringLiteral("zh_CN"));
    // The printed name of the enumerator is a different text from the tag, and the two are not
    // interchangeable.
    EXPECT_EQ(sample_core::toString(AppLocale::zhCn), QStringLiteral("AppLocale.zhCn"));
    EXPECT_EQ(sample_core::toString(AppLocale::en), QStringLiteral("AppLocale.en"));
}

} // namespace
