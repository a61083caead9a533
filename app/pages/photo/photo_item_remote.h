#pragma once

#include "app/image_loader/image_loader.h"
#include "nas_sdk/struct/sdk_photo_remote.h"

#include <QRect>
#include <QString>

class QPainter;

// One tile of the timeline, painted: the thumbnail covering the tile (the plain thumbnail for
// animated pictures, the "High" one otherwise; the unknown-file icon when it cannot be had), the
// check box in select mode, a video's duration badge, the live badge, and outside select mode the
// small square of a hovered tile that selects it.
class PhotoItemRemote {
public:
    struct State {
        bool selectMode = false;
        bool selected = false;
        bool hovered = false;
    };
    // What a click on the tile hit.
    enum class Part { tile, hoverSquare };

    static constexpr int boxSize = 18;
    static constexpr int boxInset = 8;

    // The picture a tile of this size wants.
    static ImageRequest imageOf(const SdkPhotoRemote& photo, QSize tile, qreal dpr);
    // "MM:SS" of a video's length (negative lengths read 00:00).
    static QString durationText(const SdkPhotoRemote& photo);

    // The check box and the hover square, inside a tile of `tile` size at (0, 0).
    static QRect boxRect(QSize tile);
    static QRect liveBadgeRect(QSize tile);
    // The badge of a video (empty for a picture).
    static QRect durationBadgeRect(QSize tile, const QFont& font, const QString& text);
    // A click at `point` inside the tile: the hover square counts only outside select mode, and
    // a little around it, so that a near miss does not open the preview.
    static Part hit(QSize tile, QPoint point, bool selectMode);

    static void paint(QPainter& painter, const QRect& tile, const SdkPhotoRemote& photo, State state, ImageLoader* images,
        qreal dpr);
};
