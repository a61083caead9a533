/*
 * Paints film tiles for an item view. paint() reads the film from the index, asks the poster
 * source for a picture of the box's size and passes both to the static paintTile(), which needs no
 * delegate and can draw a tile anywhere. Layers go from back to front: picture or placeholder,
 * badge, caption band, episode strip, hover border. The setters only store their value, so whoever
 * calls them must also update the view.
 */
#include "app/pages/poster/all/all_film_item_widget.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kMargin = 5;
constexpr int kStrip = 28;
constexpr int kCaption = 33;
constexpr int kBadge = 50;
// Characters kept of a caption before it is measured and elided, which bounds the text work for a
// very long title.
constexpr int kLongestText = 2000;

} // namespace

AllFilmItemWidget::AllFilmItemWidget(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QString AllFilmItemWidget::episodeName(const SdkFilmsDetailList& film)
{
    const auto& poster = nas_file_manager::t().poster();
    // The total wins over the single number: total 12 with episode 3 gives the text for 12
    // episodes, total 0 with episode 3 the text for episode 3, and 0 with 0 an empty string.
    if (film.totalEpisode() > 0) {
        return poster.numEpisodes({QString::number(film.totalEpisode())});
    }
    if (film.episode() < 1) {
        return {};
    }
    return poster.episode({QString::number(film.episode())});
}

QString AllFilmItemWidget::captionOf(const SdkFilmsDetailList& film)
{
    const QString title = film.title();
    return (title.isEmpty() ? film.name() : title).left(kLongestText);
}

QSize AllFilmItemWidget::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return tile_;
}

void AllFilmItemWidget::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const SdkFilmsDetailList film = index.data(filmRole).value<SdkFilmsDetailList>();
    const QRectF box = QRectF(option.rect).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // The size is in logical pixels with the pixel ratio passed beside it. The source runs within
    // every paint of a tile, so it must not block.
    const QPixmap poster = posters_ ? posters_(film, box.size().toSize(), painter->device()->devicePixelRatioF()) : QPixmap();
    paintTile(*painter, box, film, poster, index.row() == hoveredRow_);
}

void AllFilmItemWidget::paintTile(QPainter& painter, const QRectF& box, const SdkFilmsDetailList& film,
    const QPixmap& poster, bool hovered, bool withCaption)
{
    const NasPalette& palette = NasPalette::current();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(box, 12, 12);
    // Rounds the corners of everything drawn up to setClipping(false), including the
    // square-cornered caption band at the bottom.
    painter.setClipPath(rounded);
    if (!poster.isNull()) {
        // Cover: the picture fills the tile, cut at the sides it overflows.
        const QSizeF drawn = QSizeF(poster.size()) / poster.devicePixelRatio();
        // The larger ratio leaves no gap: a 400 by 400 picture in a 260 by 350 box has ratios 0.65
        // and 0.875, is drawn 350 by 350 and loses 45 px on the left and on the right.
        const qreal scale = std::max(box.width() / drawn.width(), box.height() / drawn.height());
        const QSizeF scaled = drawn * scale;
        painter.drawPixmap(QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), poster,
            QRectF(QPointF(0, 0), QSizeF(poster.size())));
    } else {
        painter.fillRect(box, palette.posterPanel);
        const QPixmap placeholder = AssetLoader::pixmap(QStringLiteral("poster/icon_film_unknown"), QSize(75, 90),
            painter.device()->devicePixelRatioF(), palette.posterIcon);
        const QSizeF size = QSizeF(placeholder.size()) / placeholder.devicePixelRatio();
        painter.drawPixmap(QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2), placeholder);
    }
    const QString ultra = film.ultraTag();
    if (!ultra.isEmpty()) {
        const QRectF mark(box.topLeft() + QPointF(6, 6), QSizeF(kBadge, kBadge / 2.0));
        QPainterPath badge;
        badge.addRoundedRect(mark, 4, 4);
        painter.fillPath(badge, palette.posterHover);
        painter.setPen(palette.onPlayer);
        painter.setFont(NasTextStyles::font(12, 700));
        painter.drawText(mark, Qt::AlignCenter, ultra.left(4));
    }
    // Without a caption the band shrinks to zero height at the bottom edge.
    const QRectF band(box.left(), box.bottom() - (withCaption ? kCaption : 0), box.width(), withCaption ? kCaption : 0);
    if (withCaption) {
        painter.fillRect(band, palette.playerScrim);
    }
    painter.setPen(palette.onPlayer);
    painter.setFont(NasTextStyles::font(12));
    const QRectF caption = band.adjusted(10, 0, -10, 0);
    if (withCaption) {
        painter.drawText(caption, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
            painter.fontMetrics().elidedText(captionOf(film), Qt::ElideRight, static_cast<int>(caption.width())));
    }
    // The strip stands on top of the caption band, so it needs the caption. The episode test
    // matches the cases in which episodeName() picks a text; change the two together, or an empty
    // strip may appear.
    if (withCaption && film.ftype() == 10 && (film.totalEpisode() >= 1 || film.episode() >= 1)) {
        const QRectF strip(box.left(), band.top() - kStrip, box.width(), kStrip);
        painter.fillRect(strip, palette.playerScrim);
        painter.drawText(strip, Qt::AlignCenter | Qt::TextSingleLine,
            painter.fontMetrics().elidedText(episodeName(film), Qt::ElideRight, static_cast<int>(strip.width()) - 8));
    }
    // The border is drawn unclipped. Inset by 1 px with a 2 px pen, its outer edge falls exactly
    // on the box; restore() then brings back the caller's clip.
    painter.setClipping(false);
    if (hovered) {
        painter.setPen(QPen(palette.posterHover, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 12, 12);
    }
    painter.restore();
}
