/*
 * Table-driven checks of three text helpers: the MD5 digest of a string, the test for characters a
 * name may not hold, and the insertion of zero-width spaces. Each helper has a case struct, a
 * fixture without state and one test body that calls it once and compares the answer with the row.
 * A row's name becomes the suffix of the generated test's name, so it must be unique in its table
 * and hold only ASCII letters, digits and underscores.
 */
#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/format/md5_extension.h"
#include "nas_core/format/regex_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DigestCase {
    const char* name;
    QString text;
    // The expected 32 hexadecimal digits in lower case. The comparison is exact, so a digest in
    // upper case would fail.
    const char* digest;
};

class Md5Test : public ::testing::TestWithParam<DigestCase> { };

TEST_P(Md5Test, DigestsTheUtf8Bytes)
{
    EXPECT_EQ(Md5Extension::generateMD5(GetParam().text), QString::fromLatin1(GetParam().digest));
}

// The first three are the RFC 1321 test suite; the others are digests of the UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(Vectors, Md5Test,
    ::testing::Values(DigestCase {"Empty", QString(), "d41d8cd98f00b204e9800998ecf8427e"},
        DigestCase {"A", QStringLiteral("a"), "0cc175b9c0f1b6a831c399e269772661"},
        DigestCase {"Abc", QStringLiteral("abc"), "900150983cd24fb0d6963f7d28e17f72"},
        DigestCase {"MessageDigest", QStringLiteral("message digest"), "f96b697d7cb7938d525a2f31aaf161d0"},
        DigestCase {"Chinese", QStringLiteral("中文"), "a7bac2239fcdcb3a067903d8077c4a07"},
        DigestCase {"Accented", QStringLiteral("é"), "66ddcd97cfdeabb2f6fb8a999b4bc76f"}),
    [](const ::testing::TestParamInfo<DigestCase>& param) { return std::string(param.param.name); });

struct NameCase {
    const char* name;
    QString text;
    // True when the helper must answer true, which here means a bad name, not a good one.
    bool refused;
};

class SpecialCharacterTest : public ::testing::TestWithParam<NameCase> { };

TEST_P(SpecialCharacterTest, RefusesNamesWithForbiddenCharacters)
{
    EXPECT_EQ(RegexUtil::isRegexSpecialTextDot(GetParam().text), GetParam().refused);
}

// Apart from the ASCII signs, the full-width question mark is refused too. Blanks, dots, digits
// and Chinese characters pass, and so does the empty name, so a caller must check for emptiness
// itself.
INSTANTIATE_TEST_SUITE_P(Names, SpecialCharacterTest,
    ::testing::Values(NameCase {"BlanksDotsDigits", QStringLiteral("report 1.txt"), false},
        NameCase {"Empty", QString(), false},
        NameCase {"Chinese", QStringLiteral("报告.docx"), false},
        NameCase {"AsciiQuestionMarkNotAtEnd", QStringLiteral("a?b"), true},
        NameCase {"FullWidthQuestionMark", QStringLiteral("a？b"), true},
        NameCase {"Slash", QStringLiteral("a/b"), true},
        NameCase {"Backslash", QStringLiteral("a\\b"), true},
        NameCase {"Colon", QStringLiteral("a:b"), true},
        NameCase {"Star", QStringLiteral("*"), true},
        NameCase {"Quote", QStringLiteral("\"x\""), true},
        NameCase {"LessThan", QStringLiteral("<x"), true},
        NameCase {"GreaterThan", QStringLiteral("x>"), true},
        NameCase {"Bar", QStringLiteral("a|b"), true},
        NameCase {"Hash", QStringLiteral("#1"), true},
        NameCase {"Percent", QStringLiteral("100%"), true}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

struct BreakCase {
    const char* name;
    QString text;
    QString broken;
};

class FixAutoLinesTest : public ::testing::TestWithParam<BreakCase> { };

TEST_P(FixAutoLinesTest, PutsAZeroWidthSpaceBetweenCharacters)
{
    EXPECT_EQ(FixAutoLines::fixAutoLines(GetParam().text), GetParam().broken);
}

// Must be declared above the rows that use it. GoogleTest evaluates the rows in InitGoogleTest,
// after static initialisation, so the string is already constructed by then.
const QString zwsp = QString(QChar(0x200B));

// Separators go between characters and not after the last: "abc" gets two, "a" and the empty text
// none. A character is what the reader sees, not a code unit: the thumb with its skin tone and the
// "a" take 2 + 2 + 1 code units but count as two characters, so a single separator is put in.
INSTANTIATE_TEST_SUITE_P(Texts, FixAutoLinesTest,
    ::testing::Values(BreakCase {"Empty", QString(), QString()},
        BreakCase {"OneCharacter", QStringLiteral("a"), QStringLiteral("a")},
        BreakCase {"ThreeLetters", QStringLiteral("abc"), QStringLiteral("a") + zwsp + QStringLiteral("b") + zwsp + QStringLiteral("c")},
        BreakCase {"Chinese", QStringLiteral("文件"), QStringLiteral("文") + zwsp + QStringLiteral("件")},
        BreakCase {"CombiningMarkStaysWhole", QStringLiteral("e\u0301x"), QStringLiteral("e\u0301") + zwsp + QStringLiteral("x")},
        BreakCase {"SurrogatePairStaysWhole", QStringLiteral("\U0001F600a"), QStringLiteral("\U0001F600") + zwsp + QStringLiteral("a")},
        BreakCase {"SkinToneModifierStaysWhole", QStringLiteral("\U0001F44D\U0001F3FDa"),
            QStringLiteral("\U0001F44D\U0001F3FD") + zwsp + QStringLiteral("a")}),
    [](const ::testing::TestParamInfo<BreakCase>& param) { return std::string(param.param.name); });

} // namespace
