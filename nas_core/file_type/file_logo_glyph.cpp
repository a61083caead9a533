/*
 * Picks a glyph for a file icon name by stripping the folder and a known prefix and sorting what
 * remains into a kind. Checks run from video through music, image and archive to the general page,
 * and the first match wins.
 */
#include "nas_core/file_type/file_logo_glyph.h"

#include "nas_core/file_type/file_type_utils.h"

#include <QStringList>

namespace {

bool oneOf(const QString& word, std::initializer_list<const char*> words)
{
    for (const char* candidate : words) {
        if (word == QLatin1String(candidate)) {
            return true;
        }
    }
    return false;
}

} // namespace

QString fileLogoGlyph(QStringView assetName)
{
    const QLatin1String folder("filelogo/");
    if (!assetName.startsWith(folder)) {
        return QString();
    }
    const QStringView file = assetName.mid(folder.size());
    QString kind;
    // "filelogo/icon_t_zip" leaves "zip" and ends as "archive". With none of these prefixes `kind`
    // stays empty.
    for (const QLatin1String prefix : {QLatin1String("icon_default_"), QLatin1String("icon_t_"), QLatin1String("ic_")}) {
        if (file.startsWith(prefix)) {
            kind = file.mid(prefix.size()).toString();
            break;
        }
    }
    // The word "video" is tested by itself because "icon_default_video" carries a kind and not an
    // extension.
    if (kind == QLatin1String("video") || FileTypeUtils::isVideoByType().contains(kind)) {
        return QStringLiteral("video");
    }
    if (FileTypeUtils::audioTypes().contains(kind)) {
        return QStringLiteral("music");
    }
    if (oneOf(kind, {"image", "raw", "jpg", "jpeg", "png", "heic", "tiff", "psd", "svg", "eps"})) {
        return QStringLiteral("image");
    }
    if (oneOf(kind, {"zip", "rar", "7z", "apk"})) {
        return QStringLiteral("archive");
    }
    // Documents, texts, fonts and anything unknown: a page.
    return QStringLiteral("file");
}
