#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The time a picture was taken, from the EXIF block of a JPEG file: DateTimeOriginal, else the
// image's DateTime, as local time. Reads only the file's head; anything malformed gives nothing.
namespace ExifDate {

// How much of a file is read at most: the EXIF segment is at most 64 KiB and comes near the
// start, after at most a few small segments.
inline constexpr qint64 headLimit = 128 * 1024;

std::optional<QDateTime> fromJpeg(const QByteArray& head);
std::optional<QDateTime> fromFile(const QString& path);

} // namespace ExifDate
