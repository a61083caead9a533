#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

// LibRaw on one file, safe on any thread (each call owns its own LibRaw handle). The size is
// checked once the file is open, before anything is unpacked, and LibRaw's own memory bound is
// set, so a file that declares an absurd size is refused rather than allocated.
namespace RawDecode {

// Sensor pixels at most (the 6000 x 4000 of today's cameras fit easily).
inline constexpr qint64 maxSensorPixels = 120LL * 1000 * 1000;
inline constexpr unsigned maxRawMemoryMb = 2048;

struct Result {
    QByteArray jpegBytes; // on success
    QString cameraName;   // make + " " + model
    std::optional<QString> error;
    QSize size;
};

// "JPEG", "PNG", "RAW/TIFF" or "UNKNOWN" from the first 8 bytes.
QString detectFileFormat(const QByteArray& head);

// The JPEG preview the camera embedded; an error when there is none, it is no JPEG or it does
// not decode.
Result embeddedPreview(const QString& path);
// The half-size decode (each 2 x 2 block one pixel), as a JPEG of quality 90.
Result halfSize(const QString& path);

} // namespace RawDecode
