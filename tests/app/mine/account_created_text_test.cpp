// The account's creation time as shown: numbers of seconds or milliseconds since the epoch as a
// date in each language's form, every other text as the device sent it.
#include "app/pages/mine/account_created_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CreatedCase {
    const char* name;
    const char* stored;
    const char* english;
    const char* chinese;
};

class AccountCreatedTextTest : public ::testing::TestWithParam<CreatedCase> { };

TEST_P(AccountCreatedTextTest, ShowsTheStoredTimeInTheLanguagesForm)
{
    const QString stored = QString::fromUtf8(GetParam().stored);
    EXPECT_EQ(AccountCreatedText::of(stored, false), QString::fromUtf8(GetParam().english));
    EXPECT_EQ(AccountCreatedText::of(stored, true), QString::fromUtf8(GetParam().chinese));
}

// Noon UTC, so that the local date is the same in every time zone of the test machines.
INSTANTIATE_TEST_SUITE_P(Table, AccountCreatedTextTest,
    ::testing::Values(CreatedCase {"Seconds", "1700049600", "Nov 15, 2023", "2023年11月15日"},
        CreatedCase {"Milliseconds", "1700049600000", "Nov 15, 2023", "2023年11月15日"},
        CreatedCase {"SecondsWithBlanks", " 1704110400 ", "Jan 1, 2024", "2024年1月1日"},
        CreatedCase {"DateText", "2024-02-03 04:05:06", "2024-02-03 04:05:06", "2024-02-03 04:05:06"},
        CreatedCase {"Zero", "0", "0", "0"},
        CreatedCase {"Empty", "", "", ""},
        CreatedCase {"TooLong", "17000496000000", "17000496000000", "17000496000000"},
        CreatedCase {"DirectionControl", "\u202e2024", "<U+202E>2024", "<U+202E>2024"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
