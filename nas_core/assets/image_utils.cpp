/*
 * Builds an image's relative path, with toString() supplying the extension.
 */
#include "nas_core/assets/image_utils.h"

QString toString(ImageFormat format)
{
    switch (format) {
    case ImageFormat::png:
        return QStringLiteral("png");
    case ImageFormat::jpg:
        return QStringLiteral("jpg");
    case ImageFormat::gif:
        return QStringLiteral("gif");
    case ImageFormat::webp:
        return QStringLiteral("webp");
    }
    // Reached only by a value outside the four enumerators, such as a cast integer, which is
    // treated as png.
    return QStringLiteral("png");
}

QString ImageUtils::getImgPath(const QString& name, ImageFormat format)
{
    return QStringLiteral("assets/images/") + name + QLatin1Char('.') + toString(format);
}
