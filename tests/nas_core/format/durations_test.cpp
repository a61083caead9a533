/*
 * Checks three ways of writing a length of time: timeLeft from an amount and a speed,
 * intToDuration from whole seconds and formatDuration from a chrono duration. Each has its own
 * table of cases. They differ in how they treat large values, so the same hour reads 60:00 in one
 * and would fill the hours field in another.
 */
#include "nas_core/format/date_util.h"
#include "nas_core/format/time_left.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

struct TimeLeftCase {
    const char* name;
    qint64 remaining;
    qint64 speed;
    QString text;
};

class TimeLeftTest : public ::testing::TestWithParam<TimeLeftCase> { };

TEST_P(TimeLeftTest, GivesMinutesHoursOrDays)
{
    const TimeLeftCase& c = GetParam();
    EXPECT_EQ(timeLeft(c.remaining, c.speed), c.text);
}

// The amount over the speed, cut to whole seconds, picks the form: 1259 / 10 gives 125 s, so
// 02:05. Exactly 3600 s is still in minutes and 86400 s still in hours, while 7200 s and 90000 s
// use the next unit. Minus 5 s reads 00:55, its seconds wrapped into 0 to 59. The smallest qint64
// over -1 is 2^63, one more than the type holds, and must still give 2^63 / 86400 whole days.
INSTANTIATE_TEST_SUITE_P(Cases, TimeLeftTest,
    ::testing::Values(TimeLeftCase {"SpeedZero", 1000, 0, QString()},
        TimeLeftCase {"NothingLeft", 0, 10, QStringLiteral("00:00")},
        TimeLeftCase {"TwoMinutes", 125, 1, QStringLiteral("02:05")},
        TimeLeftCase {"TruncatedQuotient", 1259, 10, QStringLiteral("02:05")},
        TimeLeftCase {"AnHourStaysInMinutes", 3600, 1, QStringLiteral("60:00")},
        TimeLeftCase {"TwoHours", 7200, 1, QStringLiteral("2小时")},
        TimeLeftCase {"ADayStaysInHours", 86400, 1, QStringLiteral("24小时")},
        TimeLeftCase {"OneDay", 90000, 1, QStringLiteral("1天")},
        TimeLeftCase {"NegativeSecondsNeverNegative", -5, 1, QStringLiteral("00:55")},
        TimeLeftCase {"LargestQuotient", std::numeric_limits<qint64>::min(), -1, QStringLiteral("106751991167300天")}),
    [](const ::testing::TestParamInfo<TimeLeftCase>& param) { return std::string(param.param.name); });

struct DurationCase {
    const char* name;
    qint64 seconds;
    QString text;
};

class IntToDurationTest : public ::testing::TestWithParam<DurationCase> { };

TEST_P(IntToDurationTest, GivesHoursMinutesSeconds)
{
    EXPECT_EQ(nas_core::DateUtil::intToDuration(GetParam().seconds), GetParam().text);
}

// 3725 s is 3600 + 2 * 60 + 5, so 01:02:05. Hours do not roll over into days: 360000 / 3600 gives
// 100, so two digits are a minimum width.
INSTANTIATE_TEST_SUITE_P(Cases, IntToDurationTest,
    ::testing::Values(DurationCase {"Zero", 0, QStringLiteral("00:00:00")},
        DurationCase {"OneHourTwoMinutesFive", 3725, QStringLiteral("01:02:05")},
        DurationCase {"HoursNotCapped", 360000, QStringLiteral("100:00:00")},
        DurationCase {"JustUnderADay", 86399, QStringLiteral("23:59:59")}),
    [](const ::testing::TestParamInfo<DurationCase>& param) { return std::string(param.param.name); });

struct FormatDurationCase {
    const char* name;
    // Microseconds, so the rows' h, min, s and ms literals convert without loss.
    std::chrono::microseconds duration;
    QString text;
};

class FormatDurationTest : public ::testing::TestWithParam<FormatDurationCase> { };

TEST_P(FormatDurationTest, GivesMinutesAndSeconds)
{
    EXPECT_EQ(nas_core::DateUtil::formatDuration(GetParam().duration), GetParam().text);
}

// Minutes take in the hours: 2 h 3 min 4 s is 123:04. A fraction of a second is cut, not rounded,
// so 59900 ms stays at 00:59.
INSTANTIATE_TEST_SUITE_P(Cases, FormatDurationTest,
    ::testing::Values(FormatDurationCase {"Zero", 0s, QStringLiteral("00:00")},
        FormatDurationCase {"SixtyFiveSeconds", 65s, QStringLiteral("01:05")},
        FormatDurationCase {"AnHourInMinutes", 3600s, QStringLiteral("60:00")},
        FormatDurationCase {"FractionDropped", 59900ms, QStringLiteral("00:59")},
        FormatDurationCase {"LongFilm", 2h + 3min + 4s, QStringLiteral("123:04")}),
    [](const ::testing::TestParamInfo<FormatDurationCase>& param) { return std::string(param.param.name); });

} // namespace
