#pragma once

#include <QString>
#include <QtGlobal>

// Pieces the duration texts share.
namespace format_detail {

// The remainder of value / divisor (divisor > 0), never negative: -5 mod 60 is 55.
constexpr qint64 floorMod(qint64 value, qint64 divisor)
{
    const qint64 rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

// The number with "0" put in front up to two characters: 5 reads "05", 100 "100", -5 "-5".
inline QString twoDigits(qint64 value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

} // namespace format_detail
