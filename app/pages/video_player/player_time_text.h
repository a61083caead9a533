#pragma once

#include <QString>

#include <chrono>

// The players' position and duration texts: [H:]MM:SS, hours only from one hour on and without
// a leading zero ("00:00", "01:05", "1:02:05", "100:00:00"). Negative times read as zero.
namespace PlayerTimeText {

QString of(std::chrono::milliseconds time);
QString ofSeconds(qint64 seconds);

} // namespace PlayerTimeText
