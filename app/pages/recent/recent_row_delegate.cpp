/*
 * Paints a history entry into its row and tells the view how tall that row is. Both steps look the
 * entry up by row number in the RecentSdk's list, not through the model index, and both take their
 * layout from RecentRowGeometry::of. The painted row therefore fits the announced height as long
 * as both are given the same width. Tile pictures are asked of the image loader's cache, and a
 * tile without one gets a placeholder.
 */
#include "app/pages/recent/recent_row_delegate.h"

#include "app/pages/file/file_item_paint.h"
#include "app/pages/recent/recent_sdk.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/format/date_util.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/repository/thumbnail.h"
#include "nas_sdk/util/visible_name.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

namespace {
// A row outside the list gives an entry over an empty JSON object, so painting or measuring an
// index that the list no longer covers does not read past its end.
SdkRecentHistoryItem entryAt(const RecentSdk& sdk, int row)
{
    const QList<SdkRecentHistoryItem> entries = sdk.list().data();
    return row >= 0 && row < entries.size() ? entries.at(row) : SdkRecentHistoryItem(nlohmann::ordered_json::object());
}

void placeholder(QPainter& painter, const QRect& box, qreal dpr)
{
    painter.fillRect(box, NasPalette::current().surfaceMuted);
    // Half the box's shorter side, at most 40: the 222 x 139 video tile gets 40 (half of 139 is
    // 69), a 20 x 25 picture tile gets 10.
    const int side = std::min(40, std::min(box.width(), box.height()) / 2);
    const QRect centre(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.drawPixmap(centre, AssetLoader::pixmap(QStringLiteral("recent/icon_image_default"), centre.size(), dpr));
}
} // namespace

// The sdk is kept by reference and has to outlive the delegate. The image loader may be null;
// picture and video tiles then show the placeholder.
RecentRowDelegate::RecentRowDelegate(const RecentSdk& sdk, ImageLoader* images, QObject* parent)
    : QStyledItemDelegate(parent)
    , sdk_(sdk)
    , images_(images)
{
}

QString RecentRowDelegate::titleOf(const SdkRecentHistoryItem& entry)
{
    // Type 4 is a group of pictures and 5 a video. Painting and layout treat everything other than
    // 4 as a video, but here another type gets no title.
    if (entry.type() == 4) {
        return nas_file_manager::t().mine().numImages({.num = QString::number(entry.pictureL().size())});
    }
    return entry.type() == 5 ? VisibleName::of(entry.getString("file_name")) : QString();
}

// A history entry is not a file record, so a small one is built with the fields of a listed file,
// and getImage chooses the image from it as it would for a file in a list.
EntryImage RecentRowDelegate::imageOf(const SdkRecentHistoryItem& entry, const RecentRowGeometry::Tile& tile)
{
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    if (entry.type() == 4) {
        const QList<SdkRecentHistoryPicture> pictures = entry.pictureL();
        // The "more" tile carries -1 and ends here with a default image, as does an index beyond
        // the group's pictures.
        if (tile.picture < 0 || tile.picture >= pictures.size()) {
            return {};
        }
        const SdkRecentHistoryPicture& picture = pictures.at(tile.picture);
        record = {{"absolute_path", picture.absolutePath().toStdString()}, {"uname", picture.uname().toStdString()},
            {"file_type", "PIC"}, {"is_file", true}};
    } else {
        record = {{"absolute_path", entry.absolutePath().toStdString()}, {"uname", entry.uname().toStdString()},
            {"file_type", "VIDEO"}, {"is_file", true}};
    }
    // The extension is what follows the last dot, without the dot and with its case kept:
    // "/a/b.JPG" gives "JPG". A path with no dot leaves the field out of the record.
    const qsizetype dot = QString::fromStdString(record["absolute_path"].get<std::string>()).lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        record["file_ext_name"] = QString::fromStdString(record["absolute_path"].get<std::string>()).mid(dot + 1).toStdString();
    }
    const SdkFileItem file(record);
    EntryImage image = getImage(file);
    // The tiles are larger than a list's icon: the larger thumbnail (animated pictures stay the
    // full file).
    if (image.source.isValid() && image.source.quality == ImageQuality::normal) {
        // Quality and address change together, so that the source does not announce one thumbnail
        // size while the address fetches another.
        image.source.quality = ImageQuality::high;
        image.address = Thumbnail(file.absolutePath()).thumbnailHigh(file.uname());
    }
    return image;
}

// The painter is moved to the row's corner, so the rectangles of RecentRowGeometry, which count
// from the row's own origin, are used unchanged. The outer save and restore keep the move, fonts
// and pens from leaking into the next row.
void RecentRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const SdkRecentHistoryItem entry = entryAt(sdk_, index.row());
    const RecentRowGeometry shape = RecentRowGeometry::of(entry, option.rect.width());
    const NasPalette& palette = NasPalette::current();
    const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    painter->save();
    painter->translate(option.rect.topLeft());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(NasTextStyles::font(18, 700));
    painter->setPen(palette.heading);
    painter->drawText(shape.heading, Qt::AlignVCenter | Qt::AlignLeft, entry.getString("create_time"));
    painter->setPen(palette.hairline);
    // The heading covers y 12 to 39, so the line falls at 43, inside the space before the title
    // line begins at 49.
    painter->drawLine(shape.heading.left(), shape.heading.bottom() + 4, shape.heading.right(), shape.heading.bottom() + 4);
    // The tick is looked up by history id at each paint, so a changed tick needs a repaint and no
    // change to the model's rows.
    FileItemPaint::buildCheck(*painter, shape.check, sdk_.isTicked(entry.history_id()), false);
    painter->drawPixmap(shape.icon, AssetLoader::pixmap(entry.type() == 4 ? QStringLiteral("recent/icon_recent_image")
                                                                          : QStringLiteral("recent/icon_recent_video"),
                                        shape.icon.size(), dpr));
    painter->setFont(NasTextStyles::font(13));
    painter->setPen(palette.secondaryText);
    const QString from = nas_file_manager::t().lately().from({.model = entry.term_model()});
    const QFontMetrics small(painter->font());
    const int fromWidth = std::min(shape.title.width() / 2, small.horizontalAdvance(from) + 4);
    painter->drawText(QRect(shape.title.right() - fromWidth, shape.title.top(), fromWidth, shape.title.height()),
        Qt::AlignVCenter | Qt::AlignRight, small.elidedText(from, Qt::ElideRight, fromWidth));
    painter->setFont(NasTextStyles::font(15, 500));
    painter->setPen(palette.heading);
    const QFontMetrics titleFont(painter->font());
    const int titleRoom = std::max(0, shape.title.width() - fromWidth - 16);
    painter->drawText(QRect(shape.title.left(), shape.title.top(), titleRoom, shape.title.height()), Qt::AlignVCenter | Qt::AlignLeft,
        titleFont.elidedText(titleOf(entry), Qt::ElideRight, titleRoom));
    const QList<SdkRecentHistoryPicture> pictures = entry.pictureL();
    for (const RecentRowGeometry::Tile& tile : shape.tiles) {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(tile.box), 8, 8);
        // The rounded clip lasts for one tile's picture: without this inner save and restore it
        // would also cut the following tiles, since clips are replaced only when a new one is set.
        painter->save();
        painter->setClipPath(rounded);
        if (tile.isMore) {
            painter->fillRect(tile.box, palette.surfaceMuted);
            painter->drawPixmap(tile.box, AssetLoader::pixmap(QStringLiteral("recent/icon_recent_image_default"), tile.box.size(), dpr));
        } else {
            const EntryImage image = imageOf(entry, tile);
            std::optional<QPixmap> picture;
            if (images_ != nullptr && image.source.isValid()) {
                // The request carries the tile's size and the device pixel ratio, so the picture
                // suits the screen the row is painted on.
                picture = images_->cached(FileItemPaint::requestOf(image, tile.box.size(), dpr));
            }
            if (picture.has_value()) {
                painter->drawPixmap(tile.box, *picture);
            } else {
                placeholder(*painter, tile.box, dpr);
            }
        }
        painter->restore();
        // Drawn after the clip is lifted. The "more" tile has picture -1 and so gets no badge.
        if (entry.type() == 4 && tile.picture >= 0 && tile.picture < pictures.size() && pictures.at(tile.picture).livp()) {
            const QRect badge(tile.box.right() - 24, tile.box.top() + 4, 20, 20);
            painter->drawPixmap(badge, AssetLoader::pixmap(QStringLiteral("file/icon_has_livp"), badge.size(), dpr));
        }
        if (entry.type() != 4) {
            const QRect play(tile.box.center().x() - 20, tile.box.center().y() - 20, 40, 40);
            painter->drawPixmap(play, AssetLoader::pixmap(QStringLiteral("recent/icon_play"), play.size(), dpr));
            // A negative duration is shown as zero.
            const QString length = nas_core::DateUtil::intToDuration(std::max<qint64>(0, entry.getInt("duration")));
            painter->setFont(NasTextStyles::font(11));
            const QFontMetrics tiny(painter->font());
            // The font is set before measuring, since the pill follows the text's width: 10 wider
            // than the text, with 5 pixels left free to the tile's right and bottom edges.
            const QRect badge(tile.box.right() - tiny.horizontalAdvance(length) - 14, tile.box.bottom() - 22,
                tiny.horizontalAdvance(length) + 10, 18);
            QColor shade(Qt::black);
            shade.setAlphaF(0.5);
            QPainterPath pill;
            pill.addRoundedRect(QRectF(badge), 9, 9);
            painter->fillPath(pill, shade);
            painter->setPen(palette.onAccent);
            painter->drawText(badge, Qt::AlignCenter, length);
        }
    }
    painter->restore();
}

QSize RecentRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row is as wide as the view shows it (the height of a picture grid follows its width).
    int width = option.rect.width() > 0 ? option.rect.width() : width_;
    // The viewport's width wins over the option's rectangle, and width_ serves when neither is
    // known. A width other than the painted one would give a picture grid the wrong height,
    // because its tiles grow with the row.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget); view != nullptr && view->viewport()->width() > 0) {
        width = view->viewport()->width();
    }
    return {std::max(1, width), RecentRowGeometry::of(entryAt(sdk_, index.row()), width).height};
}
