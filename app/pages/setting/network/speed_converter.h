#pragma once

#include <QString>

// Rates of the network page: bits per second as bytes per second in steps of 1024.
namespace SpeedConverter {

// "0 B" for 0 or less; otherwise the bytes per second with at most two decimals (trailing
// zeros dropped) and "B/S" up to "TB/S": 8 gives "1 B/S", 12582912 gives "1.5 MB/S".
QString formatBytes(qint64 bits);

} // namespace SpeedConverter
