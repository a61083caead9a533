#pragma once

#include "nas_core/assets/load_asset_image.h"

#include <QSize>
#include <QString>

class QWidget;

// An asset image and the logical size it is shown at.
struct ImageSpec {
    QString asset;
    QSize size;

    friend bool operator==(const ImageSpec&, const ImageSpec&) = default;
};

// The ready-made icons of the file lists and the media library, and the caption of a film tile.
// Each function names an asset and its size; create() turns one into an image widget.
struct Images {
    // A plain folder, 36 by 36 unless given.
    static ImageSpec file_normal(int width = 36, int height = 36);
    // 76 by 76 each: the root of a USB disk, a dual-backup folder, a system folder, a shared
    // dual-backup folder, a shared system folder, a shared folder.
    static ImageSpec usb();
    static ImageSpec dual();
    static ImageSpec system();
    static ImageSpec dualAndShared();
    static ImageSpec systemAndShare();
    static ImageSpec ShareFileIcon();
    // Any icon of the file lists, usually FileTypeUtils::getFileType of a name, size by size.
    static ImageSpec loadImage(const QString& name, int size);
    // A film of the media library without a poster, 75 by 90.
    static ImageSpec filmDefaultIcon();

    // The image widget of a spec, owned by `parent`.
    static LoadAssetImage* create(const ImageSpec& spec, QWidget& parent);

    // The caption of a film tile: `first`, or `second` when `first` is empty, in white at size 12.
    // Up to 9 characters, or with `scroll` false, one line cut with an ellipsis; longer texts
    // with `scroll` run from right to left (MarqueeText). Both empty: an empty widget. The widget
    // is owned by `parent`.
    static QWidget* getFilmMarqueeText(const QString& first, const QString& second, bool scroll, QWidget& parent);
};
