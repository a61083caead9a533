#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QUrl>

// A picture of the web (a shared page's picture, a static map): an http(s) address only, through
// the shared request layer, which adds the device's session to the device's own addresses alone.
// At most `maxBytes`; decoded off the UI thread. A null image when it cannot be had.
namespace WebPicture {
QCoro::Task<QImage> fetch(QUrl address, qint64 maxBytes);
} // namespace WebPicture
