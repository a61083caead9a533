/*
 * Paints a tile in layers, later ones over earlier ones: surface, thumbnail or unknown-file icon,
 * check box, video badge, hover square, live badge. The rects are computed for a tile at (0, 0)
 * and moved to the tile's place only in paint, so hit can test a point in tile coordinates against
 * the same box. Painting asks the image loader only about the request that imageOf builds, and
 * draws whatever answer is there at that moment.
 */
#include "app/pages/photo/photo_item_remote.h"

#include "app/pages/file/file_item_paint.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/file_type/file_type_utils.h"
#include "nas_core/format/date_util.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <chrono>

namespace {
constexpr int badgeHeight = 20;
constexpr int badgeInset = 6;
constexpr int playIcon = 12;
constexpr int liveIcon = 22;
constexpr int unknownIcon = 48;

QFont badgeFont() { return NasTextStyles::font(11, 500); }
} // namespace

ImageRequest PhotoItemRemote::imageOf(const SdkPhotoRemote& photo, QSize tile, qreal dpr)
{
    ImageSource source;
    source.path = photo.absolutePath();
    source.quality = FileTypeUtils::isGif(source.path) ? ImageQuality::normal : ImageQuality::high;
    return ImageRequest {source, tile, dpr};
}

QString PhotoItemRemote::durationText(const SdkPhotoRemote& photo)
{
    const std::chrono::seconds length = std::max(std::chrono::seconds(0), photo.duration());
    return nas_core::DateUtil::formatDuration(length);
}

QRect PhotoItemRemote::boxRect(QSize tile)
{
    // The box keeps its corner offset whatever the tile's size: it covers 8 to 25 in both
    // directions.
    Q_UNUSED(tile)
    return QRect(boxInset, boxInset, boxSize, boxSize);
}

QRect PhotoItemRemote::liveBadgeRect(QSize tile)
{
    return QRect(tile.width() - liveIcon - badgeInset, badgeInset, liveIcon, liveIcon);
}

QRect PhotoItemRemote::durationBadgeRect(QSize tile, const QFont& font, const QString& text)
{
    // Left padding, play icon, gap, text and right padding: a text 30 wide gives 6 + 12 + 4 + 30 +
    // 8 = 60. paint uses the same 6, 4 and 8 to place the icon and the text, so change them
    // together.
    const int width = 6 + playIcon + 4 + QFontMetrics(font).horizontalAdvance(text) + 8;
    return QRect(tile.width() - width - badgeInset, tile.height() - badgeHeight - badgeInset, width, badgeHeight);
}

PhotoItemRemote::Part PhotoItemRemote::hit(QSize tile, QPoint point, bool selectMode)
{
    // The slack equals the inset, so the area reaches the tile's corner and is 34 by 34: (0, 0)
    // and (33, 33) hit, (34, 34) does not.
    if (!selectMode && boxRect(tile).adjusted(-boxInset, -boxInset, boxInset, boxInset).contains(point)) {
        return Part::hoverSquare;
    }
    return Part::tile;
}

void PhotoItemRemote::paint(QPainter& painter, const QRect& tile, const SdkPhotoRemote& photo, State state,
    ImageLoader* images, qreal dpr)
{
    const NasPalette& palette = NasPalette::current();
    painter.save();
    painter.setClipRect(tile);
    painter.fillRect(tile, palette.surface);
    const ImageRequest request = imageOf(photo, tile.size(), dpr);
    if (images != nullptr) {
        // A picture that is neither cached nor failed leaves the plain surface showing, as does a
        // null loader.
        if (const auto picture = images->cached(request)) {
            painter.drawPixmap(tile, *picture);
        } else if (images->hasFailed(request)) {
            const QRect icon(tile.center() - QPoint(unknownIcon / 2, unknownIcon / 2), QSize(unknownIcon, unknownIcon));
            painter.drawPixmap(icon, AssetLoader::pixmap(QStringLiteral("file/icon_file_unknown"), icon.size(), dpr));
        }
    }
    const QPoint origin = tile.topLeft();
    if (state.selectMode) {
        FileItemPaint::buildCheck(painter, boxRect(tile.size()).translated(origin), state.selected, false);
    }
    if (photo.fileType() == FileTypes::video) {
        const QString text = durationText(photo);
        const QFont font = badgeFont();
        const QRect badge = durationBadgeRect(tile.size(), font, text).translated(origin);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.playerScrim);
        painter.drawRoundedRect(badge, badgeHeight / 2.0, badgeHeight / 2.0);
        // QRect's centre rounds down and the + 1 makes up for it: in a badge from 0 to 19 the
        // centre is 9, so the icon starts at 9 - 6 + 1 = 4, with 4 pixels above and below.
        const QRect play(badge.left() + 6, badge.center().y() - playIcon / 2 + 1, playIcon, playIcon);
        painter.drawPixmap(play, AssetLoader::pixmap(QStringLiteral("photo/icon_play_s"), play.size(), dpr, palette.onPlayer));
        painter.setFont(font);
        painter.setPen(palette.onPlayer);
        painter.drawText(badge.adjusted(6 + playIcon + 4, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
    if (state.hovered && !state.selectMode) {
        // Half a pixel inward keeps the 1 pixel outline wholly inside the box. The square shares
        // its place with the check box, which is drawn only in select mode, so the two do not
        // meet.
        const QRectF square = QRectF(boxRect(tile.size()).translated(origin)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette.accent, 1));
        painter.setBrush(palette.surface);
        painter.drawRoundedRect(square, 3, 3);
    }
    if (photo.livp()) {
        const QRect live = liveBadgeRect(tile.size()).translated(origin);
        painter.drawPixmap(live, AssetLoader::pixmap(QStringLiteral("file/icon_has_livp"), live.size(), dpr, palette.onPlayer));
    }
    painter.restore();
}
