#include "nas_core/format/file_size.h"

#include <array>
#include <cstdint>
#include <optional>

namespace {
constexpr qint64 kUnitStep = 1024;
constexpr std::array<const char*, 5> kUnits {"KB", "MB", "GB", "TB", "PB"};

struct Scaled {
    QString number;  // "1.13", or the whole count below 1024
    QString unit;    // "B", "KB", ...
    bool bytesOnly;  // below 1024: no decimals
};

Scaled scale(qint64 bytes)
{
    if (bytes < kUnitStep) {
        return {QString::number(bytes), QStringLiteral("B"), true};
    }
    // The first bound the count stays below picks the unit; from 1024^5 on it is PB.
    std::size_t index = 0;
    qint64 divisor = kUnitStep;
    while (index + 1 < kUnits.size() && bytes / divisor >= kUnitStep) {
        divisor *= kUnitStep;
        ++index;
    }
    // Two decimals, an exact half rounding up, in integers so no digit is lost to a double.
    qint64 whole = bytes / divisor;
    const qint64 rest = bytes % divisor;  // below 2^50, so rest * 100 fits
    qint64 cents = (rest * 100 + divisor / 2) / divisor;
    if (cents == 100) {
        ++whole;
        cents = 0;
    }
    return {QString::number(whole) + QLatin1Char('.') + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0')),
        QString::fromLatin1(kUnits.at(index)), false};
}

Result<qint64, SizeArgumentError> parseSize(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    // toLongLong takes a leading sign and decimal digits only: "1.5", "1e3" and "" fail.
    if (!ok) {
        return SizeArgumentError {QStringLiteral("Can not parse the size parameter: ")
            + QStringLiteral("invalid whole number \"%1\"").arg(text.toString())};
    }
    return value;
}

QString withUnit(const Scaled& scaled)
{
    return scaled.number + QLatin1Char(' ') + scaled.unit;
}

QString numberOnly(const Scaled& scaled)
{
    return scaled.bytesOnly ? withUnit(scaled) : scaled.number;
}
} // namespace

QString filesize(qint64 bytes)
{
    return withUnit(scale(bytes));
}

SizeText filesize(QStringView text)
{
    auto parsed = parseSize(text);
    if (!parsed) {
        return std::move(parsed).error();
    }
    return filesize(parsed.value());
}

QString filesizeNoUnit(qint64 bytes)
{
    return numberOnly(scale(bytes));
}

SizeText filesizeNoUnit(QStringView text)
{
    auto parsed = parseSize(text);
    if (!parsed) {
        return std::move(parsed).error();
    }
    return filesizeNoUnit(parsed.value());
}

QString getSizeUnitFromBytes(qint64 bytes)
{
    return scale(bytes).unit;
}

QString getSizeUnitFromBytes(QStringView text)
{
    const auto parsed = parseSize(text);
    return parsed ? getSizeUnitFromBytes(parsed.value()) : QString();
}
