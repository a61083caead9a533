#pragma once

#include <QString>
#include <QtGlobal>

// The settings pages' own names (the kit has a getSizeUnitFromBytes in 1024s).
namespace setting {

// Byte counts as the disk pages show them, in powers of 1000 (the kit's formatter counts in
// 1024s). The unit is the largest power of 1000 not above the count, found exactly.

// "1.54 KB"; up to "EB"; below 1 byte "0 B".
QString diskFormatBytes(qint64 bytes);
// The number of the same choice without its unit: "1.54"; below 1 byte "0.00".
QString toGBString(qint64 bytes);
// The unit that goes with toGBString: "KB"; below 1 byte "B".
QString getSizeUnitFromBytes(qint64 bytes);

} // namespace setting
