#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Turns the bytes of a device picture into what a list draws: the first frame (animated GIF and
// WebP alike), scaled to cover `size` (device pixels) and cropped to it around the centre. The
// decoder is asked for that size itself where it can (JPEG decodes at a fraction of its size), so
// a very large picture is never held whole; one it cannot shrink while reading and whose whole
// frame passes maxPixels is refused. Safe on any thread.
namespace ImageDecode {

inline constexpr qint64 maxPixels = 64LL * 1024 * 1024;

// Null when the bytes are no picture, the size is empty, or the picture is refused.
QImage atSize(const QByteArray& bytes, QSize size);

} // namespace ImageDecode
