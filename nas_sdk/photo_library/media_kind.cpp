/*
 * Sorts file names into pictures, videos and neither by extension alone. The file is never opened,
 * so a wrongly named one is taken at its name.
 */
#include "nas_sdk/photo_library/media_kind.h"

#include <QFileInfo>
#include <QSet>

namespace {

QString extensionOf(const QString& fileName)
{
    // suffix() gives the text after the last dot, so "IMG.edit.JPG" yields "jpg". A name without a
    // dot yields an empty string, which is in neither set below.
    return QFileInfo(fileName).suffix().toLower();
}

} // namespace

std::optional<PhotoAsset::Kind> mediaKindOf(const QString& fileName)
{
    static const QSet<QString> images {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("webp"),
        QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("dng")};
    static const QSet<QString> videos {QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"),
        QStringLiteral("avi"), QStringLiteral("mkv"), QStringLiteral("3gp"), QStringLiteral("webm")};
    const QString extension = extensionOf(fileName);
    if (images.contains(extension)) {
        return PhotoAsset::Kind::image;
    }
    if (videos.contains(extension)) {
        return PhotoAsset::Kind::video;
    }
    return std::nullopt;
}

bool hasReadableExif(const QString& fileName)
{
    const QString extension = extensionOf(fileName);
    return extension == QLatin1String("jpg") || extension == QLatin1String("jpeg");
}
