/*
 * Turns the digits and unit of a size limit into bytes and compares the result with the free
 * space. Each multiplication is preceded by a division test, so overflow is refused before it can
 * happen.
 */
#include "app/pages/setting/share/time_machine_rules.h"

#include <limits>

std::optional<qint64> TimeMachineRules::quotaBytes(const QString& digits, const QString& unit)
{
    // The largest qint64, 9223372036854775807, has 19 digits; leading zeros count towards the
    // length.
    if (digits.isEmpty() || digits.size() > 19) {
        return std::nullopt;
    }
    qint64 number = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        const int digit = c.unicode() - u'0';
        if (number > (std::numeric_limits<qint64>::max() - digit) / 10) {
            return std::nullopt;
        }
        number = number * 10 + digit;
    }
    const qint64 unitBytes = unit == QStringLiteral("GB") ? (qint64 {1} << 30) : (qint64 {1} << 40);
    // With 2^40 the largest number accepted is 8388607; 8388608 would give 2^63.
    if (number > std::numeric_limits<qint64>::max() / unitBytes) {
        return std::nullopt;
    }
    return number * unitBytes;
}

bool TimeMachineRules::isValidInput(bool sizeLimited, const QString& digits, const QString& unit, qint64 freeBytes)
{
    if (!sizeLimited) {
        return true;
    }
    const auto bytes = quotaBytes(digits, unit);
    return bytes.has_value() && *bytes <= freeBytes;
}
