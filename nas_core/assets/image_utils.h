#pragma once

#include <QString>

// The formats an asset may have on disk.
enum class ImageFormat { png, jpg, gif, webp };

// "png", "jpg", "gif" or "webp".
QString toString(ImageFormat format);

struct ImageUtils {
    // "assets/images/" + name + "." + extension: where an image of that name and format lives.
    static QString getImgPath(const QString& name, ImageFormat format = ImageFormat::png);

    // The camera or phone that took a picture, read from the picture's "meta" text of the device:
    // of the part before the first "/", what follows its first blank ("A B C/D" gives "B C").
    // The kit's text "unknown" for a screenshot, a text without "/" or a part with two blanks in
    // a row.
    static QString getTerminalName(const QString& meta);
};
