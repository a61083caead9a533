// The shape of a generated table: sections, texts, texts with parameters, the flat lookup.
#include "sample_core/i18n/strings.g.h"
#include "sample_main/i18n/strings.g.h"

#include <gtest/gtest.h>

namespace {

using sample_core::AppLocale;

TEST(TextTable, SectionObjectIsMadeOnceAndKept)
{
    const std::unique_ptr<sample_core::Translations> table = sample_core::buildSync(AppLocale::zhCn);
    // Equal addresses mean that a section is made once for its table, so a reference to it stays
    // good as long as the table lives.
    EXPECT_EQ(&table->common(), &table->common());
    EXPECT_EQ(table->meta().locale, AppLocale::zhCn);
    // Each locale has a lookup function of its own, and the table reaches it through this pointer.
    EXPECT_EQ(table->meta().flatLookup, &sample_core::flatLookupZhCn);
}

TEST(TextTable, ConstantTextsPointAtStaticData)
{
    // No heap block behind a constant text: reading it allocated nothing.
    const auto table = sample_core::buildSync(AppLocale::zhCn);
    QString typed = table->common().ok();
    // d_ptr() is the header of QString's shared heap block. It is null when the string only refers
    // to static characters, which is what the test looks for.
    EXPECT_EQ(typed.data_ptr().d_ptr(), nullptr);
    QString topLevel = table->appName();
    EXPECT_EQ(topLevel.data_ptr().d_ptr(), nullptr);
    // The lookup by key path has to keep this property too, even though it wraps the text in an
    // optional.
    std::optional<QString> flat = (*table)[u"errorCode.loginExpired"].text();
    ASSERT_TRUE(flat.has_value());
    EXPECT_EQ(flat->data_ptr().d_ptr(), nullptr);
    // The counter-check: a text with a parameter is put together at run time and does own a heap
    // block. Without it, the null checks above could pass for every string.
    QString composed = table->common().secondRemaining({ .second = 1 });
    EXPECT_NE(composed.data_ptr().d_ptr(), nullptr);
}

struct ExactCase {
    const char* name;
    AppLocale locale;
    // The dotted path of section and text; a text at the top level, such as appName, has no
    // section before it.
    const char* keyPath;
    // UTF-16, so that a row can spell out characters that are easily mistaken, such as the
    // full-width colon, as escapes.
    const char16_t* expected;
};

class ExactText : public ::testing::TestWithParam<ExactCase> { };

// Uses the flat lookup, not the typed accessors, because a row can then name any key and one body
// serves all of them.
TEST_P(ExactText, KeepsPunctuationBlanksAndLineBreaks)
{
    const auto table = sample_core::buildSync(GetParam().locale);
    const std::optional<QString> text = (*table)[QString::fromUtf8(GetParam().keyPath)].text();
    // Reading an empty optional is undefined, so a missing key has to stop the test here.
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, QString::fromUtf16(GetParam().expected));
}

// Every row holds something that a careless generator would lose or normalise: a full-width mark,
// a blank at the start, a carriage return before a line feed, or a line break at the very end.
INSTANTIATE_TEST_SUITE_P(Rows, ExactText,
    ::testing::Values(
        ExactCase { "full_width_colon", AppLocale::zhCn, "errorCode.colon", u"名称\uFF1A" },
        ExactCase { "leading_blank_en", AppLocale::en, "errorCode.leadingBlank", u" Count" },
        ExactCase { "leading_blank_zh", AppLocale::zhCn, "errorCode.leadingBlank", u" 个" },
        ExactCase { "crlf_and_trailing_break", AppLocale::en, "errorCode.lineBreak", u"first\r\nsecond\n" },
        ExactCase { "full_width_comma", AppLocale::zhCn, "errorCode.loginExpired", u"登录已过期\uFF0C请重新登录" },
        ExactCase { "top_level", AppLocale::zhCn, "appName", u"样例" }),
    [](const ::testing::TestParamInfo<ExactCase>& testCase) { return std::string(testCase.param.name); });

TEST(TextTable, TextsWithParametersPlaceThemPerLocale)
{
    const auto en = sample_core::buildSync(AppLocale::en);
    const auto zh = sample_core::buildSync(AppLocale::zhCn);
    EXPECT_EQ(en->common().from({ .user = "amy", .cloud = QStringLiteral("Baidu") }), QStringLiteral("amy from Baidu"));
    EXPECT_EQ(zh->common().from({ .user = "amy", .cloud = QStringLiteral("Baidu") }), QStringLiteral("来自amy的Baidu"));
    EXPECT_EQ(en->common().secondRemaining({ .second = 5 }), QStringLiteral("5s remaining"));
    // The number goes in as it is, sign included: -12 stands between the two Chinese parts without
    // any check of its range.
    EXPECT_EQ(zh->common().secondRemaining({ .second = -12 }), QStringLiteral("剩余-12秒"));
    // The braces belong to the text and surround the parameter, so "x" comes out as "{x}" and not
    // as "x".
    EXPECT_EQ(en->common().braces({ .name = "x" }), QStringLiteral("{x}"));

    // A text with parameters is an entry to be called with named arguments. Its text() gives
    // nothing, as there is no finished text without them.
    const nas_i18n::FlatEntry from = (*zh)[u"common.from"];
    ASSERT_TRUE(from.hasParameters());
    EXPECT_EQ(from.parameterNames(), (QStringList { QStringLiteral("user"), QStringLiteral("cloud") }));
    EXPECT_EQ(from({ { QStringLiteral("user"), QStringLiteral("amy") }, { QStringLiteral("cloud"), QStringLiteral("Baidu") } }),
        QStringLiteral("来自amy的Baidu"));
    // An argument left out gives no result at all, not a text with a gap.
    EXPECT_EQ(from({ { QStringLiteral("user"), QStringLiteral("amy") } }), std::nullopt) << "a missing argument";
    EXPECT_EQ(from.text(), std::nullopt);
    EXPECT_EQ((*en)[u"common.braces"]({ { QStringLiteral("name"), QStringLiteral("x") } }), QStringLiteral("{x}"));
    // The reverse holds too: a plain text can't be called, even with no arguments. A caller has to
    // ask hasParameters() to know which way to read an entry.
    EXPECT_EQ((*en)[u"common.ok"]({}), std::nullopt) << "a plain text is no function";
}

struct MissingCase {
    const char* name;
    const char16_t* keyPath;
};

class FlatLookupMiss : public ::testing::TestWithParam<MissingCase> { };

TEST_P(FlatLookupMiss, GivesNothing)
{
    // Both locales are tried because each has its own lookup function.
    for (const AppLocale locale : { AppLocale::en, AppLocale::zhCn }) {
        const auto table = sample_core::buildSync(locale);
        const nas_i18n::FlatEntry entry = (*table)[QString::fromUtf16(GetParam().keyPath)];
        // text() is also empty for an entry with parameters, so isNull() is what really says that
        // the key does not exist.
        EXPECT_TRUE(entry.isNull());
        EXPECT_EQ(entry.text(), std::nullopt);
    }
}

// Only a whole key matches, with its exact case: neither the section "errorCode", nor "common.o"
// as the start of "common.ok", nor the full key with a point added finds anything.
INSTANTIATE_TEST_SUITE_P(Paths, FlatLookupMiss,
    ::testing::Values(
        MissingCase { "unknown_key", u"errorCode.noSuchKey" },
        MissingCase { "empty", u"" },
        MissingCase { "section_alone", u"errorCode" },
        MissingCase { "other_case", u"errorcode.loginExpired" },
        MissingCase { "trailing_point", u"common.ok." },
        MissingCase { "prefix_of_a_key", u"common.o" }),
    [](const ::testing::TestParamInfo<MissingCase>& testCase) { return std::string(testCase.param.name); });

TEST(TextTable, ReferencesCarryTheSourceTexts)
{
    for (const AppLocale locale : { AppLocale::en, AppLocale::zhCn }) {
        const auto core = sample_core::buildSync(locale);
        // The two packages have separate enumerations, so the cast relies on their enumerators
        // having the same order and values.
        const auto main = sample_main::buildSync(static_cast<sample_main::AppLocale>(locale));
        EXPECT_EQ(main->common().ok(), core->common().ok());
        // okAgain sits in another section under another name, yet has to give the text of core's
        // common.ok in both locales.
        EXPECT_EQ(main->mine().okAgain(), core->common().ok());
        EXPECT_EQ(main->common().from({ .user = "a", .cloud = "b" }), core->common().from({ .user = "a", .cloud = "b" }));
    }
}

} // namespace
