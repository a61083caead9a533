/*
 * Turns a stored creation time, as seconds or milliseconds in text, into a localized date. The
 * translations overload only picks the language; the other one asks dateOf for a date and formats
 * it, or passes text that gives no date through AccountRules::visibleName.
 */
#include "app/pages/mine/account_created_text.h"

#include "app/pages/mine/account_rules.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <optional>

namespace AccountCreatedText {

namespace {

// Seconds since the epoch stay below this for the next thousands of years; milliseconds of any
// date after March 1973 are above it.
constexpr qint64 firstMilliseconds = 100'000'000'000;

std::optional<QDate> dateOf(const QString& stored)
{
    const QString digits = stored.trimmed();
    // With 13 ASCII digits at most, the number fits a qint64 and toLongLong cannot overflow. A
    // sign, a point or a letter rejects the text.
    if (digits.isEmpty() || digits.size() > 13
        || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return std::nullopt;
    }
    const qint64 number = digits.toLongLong();
    if (number <= 0) {
        return std::nullopt;
    }
    // 1700000000 lies below the limit and is read as seconds, 1700000000000 above it as
    // milliseconds; both are the same moment in November 2023.
    const QDateTime time = number >= firstMilliseconds ? QDateTime::fromMSecsSinceEpoch(number)
                                                       : QDateTime::fromSecsSinceEpoch(number);
    return time.isValid() ? std::optional<QDate>(time.date()) : std::nullopt;
}

} // namespace

QString of(const QString& stored, bool chinese)
{
    const std::optional<QDate> date = dateOf(stored);
    if (!date) {
        return AccountRules::visibleName(stored);
    }
    return chinese ? QLocale(QLocale::Chinese, QLocale::China).toString(*date, QStringLiteral("yyyy年M月d日"))
                   : QLocale(QLocale::English, QLocale::UnitedStates).toString(*date, QStringLiteral("MMM d, yyyy"));
}

QString of(const QString& stored, const nas_file_manager::Translations& texts)
{
    return of(stored, texts.meta().locale == nas_file_manager::AppLocale::zhCn);
}

} // namespace AccountCreatedText
