/*
 * Parses from left to right with one cursor that the date, time and zone readers share, each
 * starting where the one before stopped. A reader gives nothing once its part is malformed, and
 * the cursor is not wound back, so one failure ends the whole parse. Text left over after the zone
 * is refused too.
 */
#include "nas_sdk/struct/iso_date_time.h"

#include <QDate>
#include <QTime>
#include <QTimeZone>

namespace {

// A reading position in the text.
class Cursor {
public:
    explicit Cursor(QStringView text) : text_(text) {}

    bool atEnd() const { return position_ == text_.size(); }
    bool nextIsDigit() const { return position_ < text_.size() && isDigit(text_[position_]); }
    // The length of the run of digits from here on.
    qsizetype digitRun() const
    {
        qsizetype end = position_;
        while (end < text_.size() && isDigit(text_[end])) {
            ++end;
        }
        return end - position_;
    }
    // Past the end this gives a null character, which matches none of the marks the readers test
    // for, so they need no length check.
    QChar peek(qsizetype ahead = 0) const
    {
        return position_ + ahead < text_.size() ? text_[position_ + ahead] : QChar();
    }
    bool take(char16_t c)
    {
        if (position_ < text_.size() && text_[position_] == c) {
            ++position_;
            return true;
        }
        return false;
    }
    // Exactly `count` digits as a number.
    bool number(qsizetype count, int& value)
    {
        if (text_.size() - position_ < count) {
            return false;
        }
        value = 0;
        for (qsizetype k = 0; k < count; ++k) {
            const QChar c = text_[position_ + k];
            if (!isDigit(c)) {
                return false;
            }
            value = value * 10 + (c.unicode() - u'0');
        }
        // Moved only after all digits have been read, so a failure leaves the position as it was.
        position_ += count;
        return true;
    }
    // One or more digits as milliseconds (the first three count).
    bool fraction(int& milliseconds)
    {
        const qsizetype run = digitRun();
        if (run == 0) {
            return false;
        }
        milliseconds = 0;
        for (qsizetype k = 0; k < 3; ++k) {
            // Missing digits count as zeros: ".5" gives 500 and ".1239" gives 123.
            milliseconds *= 10;
            if (k < run) {
                milliseconds += text_[position_ + k].unicode() - u'0';
            }
        }
        position_ += run;
        return true;
    }

private:
    // ASCII digits only: QChar::isDigit accepts other scripts too, whose codes would give wrong
    // values when u'0' is subtracted.
    static bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

    QStringView text_;
    qsizetype position_ = 0;
};

std::optional<QDate> readDate(Cursor& in)
{
    const bool hasSign = in.peek() == u'+' || in.peek() == u'-';
    const bool negative = in.peek() == u'-';
    if (hasSign) {
        in.take(in.peek().unicode());
    }
    const qsizetype run = in.digitRun();
    // A hyphen after the first digits marks the extended form. Without one the last four digits
    // are month and day, so "20240131" leaves 8 - 4 = 4 for the year.
    const bool extended = in.peek(run) == u'-';
    // "YYYY-MM-DD" with a year of four to six digits, or "YYYYMMDD".
    const qsizetype yearDigits = extended ? run : run - 4;
    // A short run makes yearDigits small or even negative; it is refused here, before number()
    // gets it as a count.
    if (yearDigits < 4 || yearDigits > 6 || (hasSign && !extended)) {
        return std::nullopt;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    if (!in.number(yearDigits, year) || (extended && !in.take(u'-')) || !in.number(2, month)
        || (extended && !in.take(u'-')) || !in.number(2, day)) {
        return std::nullopt;
    }
    if (negative) {
        year = -year;
    }
    // QDate has no year 0: ISO's year 0 is 1 BC, and so on.
    const QDate date(year > 0 ? year : year - 1, month, day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QTime> readTime(Cursor& in)
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    if (!in.number(2, hour)) {
        return std::nullopt;
    }
    // A colon is taken but a digit only looked at, so "12:30" and "1230" both leave the cursor on
    // the minutes. After a colon, two digits must follow.
    const auto minutesFollow = [&in] { return in.take(u':') || in.nextIsDigit(); };
    if (minutesFollow()) {
        if (!in.number(2, minute)) {
            return std::nullopt;
        }
        if (minutesFollow()) {
            if (!in.number(2, second)) {
                return std::nullopt;
            }
            if ((in.take(u'.') || in.take(u',')) && !in.fraction(millisecond)) {
                return std::nullopt;
            }
        }
    }
    // The ranges are checked here: QTime holds hour 24 and second 60 to be invalid.
    const QTime time(hour, minute, second, millisecond);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

// The zone's offset from UTC in seconds; nothing for a malformed zone. `present` tells
// whether a zone was written at all.
std::optional<int> readZone(Cursor& in, bool& present)
{
    present = false;
    // The space is only looked past until a zone mark is seen. Before anything else it stays
    // untaken, and the caller's atEnd() check then refuses the text.
    const bool spaced = in.peek() == u' ';
    const QChar mark = in.peek(spaced ? 1 : 0);
    if (mark == u'Z' || mark == u'z') {
        in.take(u' ');
        in.take(mark.unicode());
        present = true;
        return 0;
    }
    if (mark != u'+' && mark != u'-') {
        // A zone left out is no failure; `present` stays false to tell it from a written "Z",
        // which gives 0 as well.
        return 0;
    }
    in.take(u' ');
    in.take(mark.unicode());
    present = true;
    int hours = 0;
    int minutes = 0;
    if (!in.number(2, hours)) {
        return std::nullopt;
    }
    if ((in.take(u':') || in.nextIsDigit()) && !in.number(2, minutes)) {
        return std::nullopt;
    }
    if (hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    // "+05:30" gives (5 * 60 + 30) * 60 = 19800 seconds.
    const int offset = (hours * 60 + minutes) * 60;
    return mark == u'-' ? -offset : offset;
}

} // namespace

std::optional<QDateTime> parseIsoDateTime(QStringView text)
{
    Cursor in(text);
    const std::optional<QDate> date = readDate(in);
    if (!date) {
        return std::nullopt;
    }
    if (in.atEnd()) {
        return QDateTime(*date, QTime(0, 0));
    }
    if (!in.take(u' ') && !in.take(u'T')) {
        return std::nullopt;
    }
    const std::optional<QTime> time = readTime(in);
    if (!time) {
        return std::nullopt;
    }
    bool zoned = false;
    const std::optional<int> offset = readZone(in, zoned);
    if (!offset || !in.atEnd()) {
        return std::nullopt;
    }
    if (!zoned) {
        return QDateTime(*date, *time);
    }
    // A zone ahead of UTC shows a later clock, so its offset is taken away: 01:00+02:00 becomes
    // 23:00 UTC on the day before.
    return QDateTime(*date, *time, QTimeZone::utc()).addSecs(-*offset);
}
