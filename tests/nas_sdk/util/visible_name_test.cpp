/*
 * Compares names with the form in which they are shown: characters that steer text direction must
 * come out as <U+XXXX>, with the rest untouched.
 */
#include "nas_sdk/util/visible_name.h"

#include <gtest/gtest.h>

namespace {

TEST(VisibleNameTest, ReorderingCharactersAreWrittenOut)
{
    struct Case {
        QString name;
        QString shown;
    };
    // The first and last names must pass unchanged: a Hebrew letter is itself right-to-left but no
    // control character.
    const Case cases[] = {
        {QStringLiteral("photo.jpg"), QStringLiteral("photo.jpg")},
        {QString::fromUtf16(u"photo\u202Egpj.exe"), QStringLiteral("photo<U+202E>gpj.exe")},
        {QString::fromUtf16(u"\u2066a\u2069\u200E\u200F\u061C"), QStringLiteral("<U+2066>a<U+2069><U+200E><U+200F><U+061C>")},
        {QString::fromUtf16(u"\u202A\u202B\u202C\u202D"), QStringLiteral("<U+202A><U+202B><U+202C><U+202D>")},
        {QString::fromUtf16(u"文件 \u05D0.txt"), QString::fromUtf16(u"文件 \u05D0.txt")},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(VisibleName::of(testCase.name), testCase.shown) << testCase.shown.toStdString();
    }
}

} // namespace
