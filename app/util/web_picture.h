#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QSize>
#include <QUrl>

// A picture at an http(s) address (a shared page's picture, a static map, the device's avatar),
// through the shared request layer, which adds the device's session to the device's own
// addresses alone. At most `maxBytes`; decoded off the UI thread. A null image when it cannot be
// had.
namespace WebPicture {
QCoro::Task<QImage> fetch(QUrl address, qint64 maxBytes);
// The same, decoded at `size` (device pixels), scaled to cover it and cropped around the centre;
// a picture too large to shrink while reading is refused.
QCoro::Task<QImage> fetchAtSize(QUrl address, qint64 maxBytes, QSize size);
} // namespace WebPicture
