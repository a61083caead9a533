/*
 * Pins the order in which file names are listed. A name is split into one SortKey per code point,
 * made of a class and a text: 0 for symbols, blanks and other scripts, 1 for digits, 2 for
 * letters, 3 for Chinese characters. Names are compared key by key, first by class and then by
 * text, and a name that is the beginning of another comes first. The tests check the comparison,
 * the keys, the pinyin behind them and a whole sort.
 */
#include "nas_core/shell/file_sort_util.h"
#include "nas_core/shell/pinyin.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct OrderCase {
    const char* name;
    const char* a;
    const char* b;
    int order;  // -1, 0 or 1
};

class NameOrder : public ::testing::TestWithParam<OrderCase> { };

// Reduces a result to -1, 0 or 1, since the rows fix only its sign: 7 gives 1 - 0 = 1 and -3 gives
// 0 - 1 = -1.
int signOf(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

TEST_P(NameOrder, ComparesByClassThenBySortText)
{
    const QString a = QString::fromUtf8(GetParam().a);
    const QString b = QString::fromUtf8(GetParam().b);
    EXPECT_EQ(signOf(FileSortUtil::compareFileName(a, b)), GetParam().order);
    // The swapped call must give the opposite sign; a sort needs that symmetry to have a defined
    // result.
    EXPECT_EQ(signOf(FileSortUtil::compareFileName(b, a)), -GetParam().order);
}

// Digits are not read as numbers: "file10" precedes "file9" because 1 is less than 9 at the fifth
// character. 张 and 章 are both ZHANG, so SAN against SI decides the longer pair. One emoji literal
// is cut in two because the "a" would otherwise be read as part of the hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(Names, NameOrder,
    ::testing::Values(OrderCase {"lower_before_upper_letter", "a", "B", -1},
        OrderCase {"case_ignored", "abc", "ABC", 0},
        OrderCase {"prefix_first", "ab", "abc", -1},
        OrderCase {"symbol_before_digit", "_x", "1x", -1},
        OrderCase {"digit_before_letter", "9", "a", -1},
        OrderCase {"letter_before_chinese", "z", "中", -1},
        OrderCase {"digits_one_at_a_time", "file10", "file9", -1},
        OrderCase {"chinese_by_pinyin", "文件", "中文", -1},
        OrderCase {"same_reading_next_decides", "张三", "章四", -1},
        OrderCase {"same_reading_alike", "张", "章", 0},
        OrderCase {"space_before_letters", "a b", "ab", -1},
        OrderCase {"emoji_counts_once_as_other", "\xF0\x9F\x98\x80z", "0", -1},
        OrderCase {"emoji_is_one_character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80" "a", -1},
        OrderCase {"other_script_is_other", "\xC3\xA9", "1", -1},
        OrderCase {"empty_first", "", "a", -1},
        OrderCase {"both_empty", "", "", 0}),
    [](const ::testing::TestParamInfo<OrderCase>& param) { return std::string(param.param.name); });

// The text has six UTF-16 code units but five code points, since the emoji is a surrogate pair and
// must give one key.
TEST(SortKeys, GiveOneKeyPerCodePoint)
{
    const auto keys = FileSortUtil::sortKeys(QString::fromUtf8("中a5 \xF0\x9F\x98\x80"));
    ASSERT_EQ(keys.size(), 5U);
    EXPECT_EQ(keys[0], (SortKey {3, QStringLiteral("ZHONG")}));
    EXPECT_EQ(keys[1], (SortKey {2, QStringLiteral("A")}));
    EXPECT_EQ(keys[2], (SortKey {1, QStringLiteral("5")}));
    EXPECT_EQ(keys[3], (SortKey {0, QStringLiteral(" ")}));
    EXPECT_EQ(keys[4], (SortKey {0, QString::fromUtf8("\xF0\x9F\x98\x80")}));
    EXPECT_LT(keys[3].compareTo(keys[2]), 0);
    EXPECT_GT(keys[0].compareTo(keys[1]), 0);
    EXPECT_EQ(keys[1].compareTo(SortKey::of(U'a')), 0);
}

TEST(SortKeys, PinyinCoversTheBasicBlockOnly)
{
    EXPECT_EQ(Pinyin::of(U'中'), QStringLiteral("ZHONG"));
    EXPECT_EQ(Pinyin::of(U'张'), QStringLiteral("ZHANG"));
    // The ü is written as a plain U, so 绿 sorts among the LU readings.
    EXPECT_EQ(Pinyin::of(U'绿'), QStringLiteral("LU"));
    EXPECT_TRUE(Pinyin::of(U'a').isEmpty());
    EXPECT_FALSE(Pinyin::isIdeograph(0x9FA6));
    // A code point that Pinyin does not count as an ideograph falls into class 0 and so sorts
    // before digits and letters.
    EXPECT_EQ(SortKey::of(0x9FA6).priority, 0);
}

TEST(FileSort, SortsAListOfMixedNames)
{
    QStringList names {QString::fromUtf8("照片"), QStringLiteral("file9"), QStringLiteral("File10"),
        QStringLiteral("#notes"), QString::fromUtf8("文档"), QStringLiteral("2024"), QStringLiteral("apple")};
    // A stable sort keeps names that compare equal, such as "abc" and "ABC", in the order they
    // came in.
    std::stable_sort(names.begin(), names.end(), FileSortUtil::lessThan);
    EXPECT_EQ(names, (QStringList {QStringLiteral("#notes"), QStringLiteral("2024"), QStringLiteral("apple"),
                         QStringLiteral("File10"), QStringLiteral("file9"), QString::fromUtf8("文档"),
                         QString::fromUtf8("照片")}));
}
