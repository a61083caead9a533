#pragma once

#include <QString>

#include <optional>

namespace shell {

// Durations of the shell (device up-times). In a namespace of its own: the kit's DateUtil of
// clock-style durations is another class.
struct DateUtil {
    // Whole days, hours and minutes with their unit words, without separators ("1Day1Hour1Minute",
    // "1天1小时1分"); parts that are 0 are left out, leftover seconds dropped; no value gives "".
    static QString formatDurationSecond(std::optional<qint64> seconds);
};

} // namespace shell
