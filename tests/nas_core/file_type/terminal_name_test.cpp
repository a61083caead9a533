/*
 * Checks how a device name is read out of a meta text, and that a text without a usable name gives
 * the word for unknown in the current language. The language is shared between tests, so each test
 * sets it first and English is left behind afterwards.
 */
#include "nas_core/assets/image_utils.h"
#include "tests/nas_core/kit_language.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MetaCase {
    const char* name;
    QString meta;
    QString terminal; // empty: the kit's "unknown"
};

class TerminalNameTest : public ::testing::TestWithParam<MetaCase> {
protected:
    void TearDown() override { setKitLanguage(KitLanguage::en); }
};

TEST_P(TerminalNameTest, ReadsTheDeviceFromTheMetaText)
{
    setKitLanguage(KitLanguage::en);
    const QString expected = GetParam().terminal.isEmpty() ? QStringLiteral("Unknown") : GetParam().terminal;
    EXPECT_EQ(ImageUtils::getTerminalName(GetParam().meta), expected);
}

// The part before the slash is used, from after its first blank: A B C/D gives A B C, then B C.
// Without a blank the whole part counts, as in iPhone/12. A missing slash, the Screenshots text
// and two blanks in a row all end as unknown.
INSTANTIATE_TEST_SUITE_P(Metas, TerminalNameTest,
    ::testing::Values(MetaCase {"AfterTheFirstBlank", QStringLiteral("A B C/D"), QStringLiteral("B C")},
        MetaCase {"NoBlankWholePart", QStringLiteral("iPhone/12"), QStringLiteral("iPhone")},
        MetaCase {"MakerAndModel", QStringLiteral("Apple iPhone 13 Pro/f1.5/1/120"), QStringLiteral("iPhone 13 Pro")},
        MetaCase {"NoSlash", QStringLiteral("Apple iPhone"), QString()},
        MetaCase {"Screenshot", QStringLiteral("Screenshots A/B"), QString()},
        MetaCase {"TwoBlanksInARow", QStringLiteral("Apple  iPhone/x"), QString()},
        MetaCase {"Empty", QString(), QString()}),
    [](const ::testing::TestParamInfo<MetaCase>& param) { return std::string(param.param.name); });

TEST(TerminalNameLanguageTest, UnknownFollowsTheLanguage)
{
    setKitLanguage(KitLanguage::zhCn);
    EXPECT_EQ(ImageUtils::getTerminalName(QStringLiteral("no slash")), QStringLiteral("未知"));
    setKitLanguage(KitLanguage::en);
    EXPECT_EQ(ImageUtils::getTerminalName(QStringLiteral("no slash")), QStringLiteral("Unknown"));
}

} // namespace
