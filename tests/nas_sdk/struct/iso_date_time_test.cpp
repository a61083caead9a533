/*
 * Holds parseIsoDateTime to two tables: texts it must read, each beside the QDateTime it must
 * give, and texts for which it must return no value. The expected values come from two builders,
 * one for local time and one for UTC, so a text with an offset is compared with the moment it
 * denotes. Each row runs under a trace of its text, which tells a failing row from its neighbours.
 */
#include "nas_sdk/struct/iso_date_time.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <optional>

namespace {

QDateTime local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    // Without a zone argument Qt makes this local time, the spec expected of texts that name no
    // zone.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}

QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

TEST(IsoDateTimeTest, ReadsTheDeviceForms)
{
    // Fractions are cut to milliseconds: .789123 gives 789 and ",5" gives 500. Offsets are taken
    // off: 12:34:56+02:00 is 10:34:56 UTC, and 01:00:00-0130 is 02:30 UTC.
    const struct {
        const char16_t* text;
        QDateTime expected;
    } cases[] = {
        {u"2023-05-01", local(2023, 5, 1)},
        {u"20230501", local(2023, 5, 1)},
        {u"2023-05-01 12:34:56", local(2023, 5, 1, 12, 34, 56)},
        {u"2023-05-01T12:34", local(2023, 5, 1, 12, 34)},
        {u"2023-05-01 12", local(2023, 5, 1, 12)},
        {u"2023-05-01T123456", local(2023, 5, 1, 12, 34, 56)},
        {u"2023-05-01 12:34:56.789123", local(2023, 5, 1, 12, 34, 56, 789)},
        {u"2023-05-01 12:34:56,5", local(2023, 5, 1, 12, 34, 56, 500)},
        {u"2023-05-01T12:34:56Z", utc(2023, 5, 1, 12, 34, 56)},
        {u"2023-05-01 12:34:56 z", utc(2023, 5, 1, 12, 34, 56)},
        {u"2023-05-01T12:34:56+02:00", utc(2023, 5, 1, 10, 34, 56)},
        {u"2023-05-01T01:00:00-0130", utc(2023, 5, 1, 2, 30)},
        {u"2023-05-01T12:00+05", utc(2023, 5, 1, 7, 0)},
        {u"+012023-05-01", local(12023, 5, 1)},
        {u"2024-02-29", local(2024, 2, 29)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const std::optional<QDateTime> parsed = parseIsoDateTime(QStringView(c.text));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.expected);
        // QDateTime's == compares moments, so where the local zone is UTC it alone would not
        // notice a wrong spec.
        EXPECT_EQ(parsed->timeSpec(), c.expected.timeSpec());
    }
}

TEST(IsoDateTimeTest, RejectsOtherFormsAndImpossibleValues)
{
    // Many are one step from a valid form: 2023-02-29 fails where 2024-02-29 is read, as 2024 is a
    // leap year.
    for (const char16_t* text : {u"", u"2023", u"2023-5-01", u"2023-05", u"23-05-01", u"2023/05/01", u"2023-13-01",
                                 u"2023-02-29", u"2023-05-00", u"2023-05-01 25:00", u"2023-05-01 12:60",
                                 u"2023-05-01 12:30:61", u"2023-05-01 12:30:00.", u"2023-05-01x12:00",
                                 u"2023-05-01 ", u"2023-05-01Z", u"2023-05-01 12:00+2", u"2023-05-01 12:00+24:00",
                                 u"2023-05-01 12:00:00 GMT", u"+20230501", u"1700000000", u"yesterday"}) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_FALSE(parseIsoDateTime(QStringView(text)).has_value());
    }
}

} // namespace
