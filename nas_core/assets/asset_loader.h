#pragma once

#include "nas_core/assets/image_utils.h"

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <optional>

// Finds the image of an asset name ("mine/icon_message", "splash") and renders it sharp at the
// screen's pixel ratio. A bitmap compiled in under ":/" + ImageUtils::getImgPath(name, format)
// wins; otherwise the name is matched, by the words of its file part, to one of the program's own
// vector glyphs (close, refresh, folder, ...), with a neutral glyph for a name it cannot place.
// Names carrying "white" or a colour ("icon_2b2929_...") are tinted so; others take the given
// tint or the icon colour. Use on the UI thread.
class AssetLoader {
public:
    struct Resolved {
        QString resource;  // the Qt resource path rendered
        bool vector = false;
        std::optional<QColor> nameTint;
    };

    static Resolved resolve(const QString& name, ImageFormat format = ImageFormat::png);
    // The glyph name a Part's asset name maps to ("close", "folder", ..., "unknown").
    static QString glyphOf(const QString& name);

    // The image at `size` logical pixels for a screen of pixel ratio `dpr`. An empty size takes
    // the asset's own size.
    static QPixmap pixmap(const QString& name, QSize size, qreal dpr, std::optional<QColor> tint = std::nullopt,
        ImageFormat format = ImageFormat::png);

    // The colour of untinted glyphs.
    static void setDefaultTint(QColor color);
    static QColor defaultTint();
};
