#pragma once

#include <QDateTime>
#include <QStringView>

#include <optional>

// Reads a date-time text in the ISO 8601 forms the device writes:
// - a date "YYYY-MM-DD" (the year may have up to six digits and a sign) or "YYYYMMDD";
// - optionally, after a space or "T", a time "HH", "HH:MM", "HH:MM:SS" or "HH:MM:SS.fff" (the
//   colons may be left out, "," may stand for ".", digits beyond milliseconds are dropped);
// - after a time, optionally "Z" or an offset "+HH", "+HH:MM", "+HHMM" (or "-"), which may
//   follow a space.
// A text without a zone is a local time; with one it is that instant, given in UTC. Nothing
// when the text has another form or names no real date or time (month 13, 25 o'clock).
std::optional<QDateTime> parseIsoDateTime(QStringView text);
