/*
 * Checks the text forms of a byte count: the full text, the number alone and the unit alone. One
 * table feeds the three functions twice, first with the count as qint64 and then with the same
 * count as text. A text can be refused, so filesize and filesizeNoUnit return a SizeText for it,
 * whose ok() is tested before value() or error() is read. Smaller tests cover the texts that are
 * accepted and refused.
 */
#include "nas_core/format/file_size.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A fractional size does not compile; whole numbers and texts do.
template <class T>
concept SizeArgument = requires(T value) { filesize(value); };
// Checked while compiling. If a double were accepted, it could turn silently into an integer and
// lose its fraction.
static_assert(!SizeArgument<double>);
static_assert(!SizeArgument<float>);
static_assert(SizeArgument<qint64>);
static_assert(SizeArgument<int>);
static_assert(SizeArgument<QString>);

struct SizeCase {
    const char* name;
    qint64 bytes;
    const char* full;
    // Below 1024 this still carries the B, so it equals full; from 1 KB on it is the bare number.
    const char* number;
    const char* unit;
};

class FileSizeTest : public ::testing::TestWithParam<SizeCase> { };

TEST_P(FileSizeTest, ReadsInBase1024WithTwoDecimals)
{
    const SizeCase& c = GetParam();
    EXPECT_EQ(filesize(c.bytes), QString::fromUtf8(c.full));
    EXPECT_EQ(filesizeNoUnit(c.bytes), QString::fromUtf8(c.number));
    EXPECT_EQ(getSizeUnitFromBytes(c.bytes), QString::fromUtf8(c.unit));

    // The same count held as text reads alike.
    const QString text = QString::number(c.bytes);
    const SizeText fromText = filesize(text);
    ASSERT_TRUE(fromText.ok());
    EXPECT_EQ(fromText.value(), QString::fromUtf8(c.full));
    const SizeText numberFromText = filesizeNoUnit(text);
    ASSERT_TRUE(numberFromText.ok());
    EXPECT_EQ(numberFromText.value(), QString::fromUtf8(c.number));
    EXPECT_EQ(getSizeUnitFromBytes(text), QString::fromUtf8(c.unit));
}

// 1152 / 1024 is 1.125, which rounds up to 1.13. The unit follows from the bytes before rounding,
// so 1048575 stays in KB and reads 1024.00 KB, not 1.00 MB. PB is the last unit, so 2048 PB is not
// carried further. A negative count such as -5 is written as plain bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, FileSizeTest,
    ::testing::Values(SizeCase {"Zero", 0, "0 B", "0 B", "B"},
        SizeCase {"JustUnderKb", 1023, "1023 B", "1023 B", "B"},
        SizeCase {"OneKb", 1024, "1.00 KB", "1.00", "KB"},
        SizeCase {"HalfCentRoundsUp", 1152, "1.13 KB", "1.13", "KB"},
        SizeCase {"OneAndAHalfKb", 1536, "1.50 KB", "1.50", "KB"},
        SizeCase {"JustUnderMb", 1048575, "1024.00 KB", "1024.00", "KB"},
        SizeCase {"OneMb", 1048576, "1.00 MB", "1.00", "MB"},
        SizeCase {"OneGb", 1073741824, "1.00 GB", "1.00", "GB"},
        SizeCase {"OneTb", 1099511627776, "1.00 TB", "1.00", "TB"},
        SizeCase {"OnePb", 1125899906842624, "1.00 PB", "1.00", "PB"},
        SizeCase {"ThousandsOfPb", 1125899906842624 * 2048, "2048.00 PB", "2048.00", "PB"},
        SizeCase {"Negative", -5, "-5 B", "-5 B", "B"}),
    [](const ::testing::TestParamInfo<SizeCase>& param) { return std::string(param.param.name); });

TEST(FileSizeTextTest, ATextWithBlanksOrASignIsAWholeNumber)
{
    // Blanks around the digits are ignored: 2048 / 1024 gives 2.00 KB. A leading plus is accepted
    // too, as the last check shows.
    const SizeText padded = filesize(QStringLiteral(" 2048 "));
    ASSERT_TRUE(padded.ok());
    EXPECT_EQ(padded.value(), QStringLiteral("2.00 KB"));
    const SizeText number = filesizeNoUnit(QStringLiteral("2048"));
    ASSERT_TRUE(number.ok());
    EXPECT_EQ(number.value(), QStringLiteral("2.00"));
    EXPECT_EQ(getSizeUnitFromBytes(QStringLiteral("+2048")), QStringLiteral("KB"));
}

struct RefusalCase {
    const char* name;
    const char* text;
};

class FileSizeRefusalTest : public ::testing::TestWithParam<RefusalCase> { };

TEST_P(FileSizeRefusalTest, ATextThatIsNoWholeNumberIsAnArgumentError)
{
    const QString text = QString::fromUtf8(GetParam().text);
    const SizeText full = filesize(text);
    ASSERT_FALSE(full.ok());
    EXPECT_TRUE(full.error().message.startsWith(QStringLiteral("Can not parse the size parameter: ")));
    EXPECT_FALSE(filesizeNoUnit(text).ok());
    // The unit comes back as a plain string with no error to ask for, so a refused text shows as
    // an empty one.
    EXPECT_EQ(getSizeUnitFromBytes(text), QString());
}

// 1e3 is refused although its value is whole, and 12kb because a unit is not read. The long row of
// nines exceeds the qint64 maximum, about 9.2e18, and must be refused rather than wrapped.
INSTANTIATE_TEST_SUITE_P(Texts, FileSizeRefusalTest,
    ::testing::Values(RefusalCase {"RealNumber", "1.5"}, RefusalCase {"Empty", ""}, RefusalCase {"Letters", "abc"},
        RefusalCase {"WithUnit", "12kb"}, RefusalCase {"Exponent", "1e3"}, RefusalCase {"TooLarge", "99999999999999999999"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

} // namespace
