#pragma once

#include <QString>

// The formats an asset may have on disk.
enum class ImageFormat { png, jpg, gif, webp };

// "png", "jpg", "gif" or "webp".
QString toString(ImageFormat format);

struct ImageUtils {
    // "assets/images/" + name + "." + extension: where an image of that name and format lives.
    static QString getImgPath(const QString& name, ImageFormat format = ImageFormat::png);
};
