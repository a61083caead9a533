#include "app/image_loader/image_decode.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace ImageDecode {

QImage atSize(const QByteArray& bytes, QSize size)
{
    if (bytes.isEmpty() || size.isEmpty()) {
        return {};
    }
    QByteArray copy = bytes; // the buffer needs a non-const array; this shares the data
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return {};
    }
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    if (!original.isValid() || original.isEmpty()) {
        return {};
    }
    const double scale = std::max(static_cast<double>(size.width()) / original.width(),
        static_cast<double>(size.height()) / original.height());
    const QSize covering(std::max(size.width(), static_cast<int>(std::ceil(original.width() * scale))),
        std::max(size.height(), static_cast<int>(std::ceil(original.height() * scale))));
    // Only the JPEG decoder reads at a fraction of the size; others that take a scaled size (PNG)
    // decode the whole frame first and shrink it afterwards.
    const bool shrinksWhileReading
        = reader.format() == QByteArrayLiteral("jpeg") && reader.supportsOption(QImageIOHandler::ScaledSize);
    if (!shrinksWhileReading && static_cast<qint64>(original.width()) * original.height() > maxPixels) {
        return {};
    }
    if (scale < 1.0) {
        reader.setScaledSize(covering);
    }
    QImage frame = reader.read();
    if (frame.isNull()) {
        return {};
    }
    if (frame.size() != covering) {
        frame = frame.scaled(covering, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const QRect centre((covering.width() - size.width()) / 2, (covering.height() - size.height()) / 2, size.width(),
        size.height());
    QImage cropped = frame.copy(centre);
    return cropped.convertToFormat(cropped.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

} // namespace ImageDecode
