/*
 * Fills a rounded panel and centres a tinted icon on it, leaving the painter's state as it found
 * it.
 */
#include "app/pages/poster/widget/film_placeholder_panel.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"

#include <QPainter>
#include <QPainterPath>

namespace FilmPlaceholderPanel {

void paint(QPainter& painter, const QRectF& box, qreal radius, qreal dpr)
{
    const NasPalette& palette = NasPalette::current();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(box, radius, radius);
    painter.fillPath(rounded, palette.posterPanel);
    // The icon gives way to a small box: a box of 60 by 200 asks for 60 by 90, and an empty one
    // gets no icon.
    const QSize iconSize = QSize(75, 90).boundedTo(box.size().toSize());
    if (!iconSize.isEmpty()) {
        const QPixmap film = AssetLoader::pixmap(QStringLiteral("poster/icon_film_unknown"), iconSize, dpr, palette.posterIcon);
        // The pixmap's size is in device pixels; dividing by its ratio gives the logical size that
        // centring needs.
        const QSizeF drawn = QSizeF(film.size()) / film.devicePixelRatio();
        painter.drawPixmap(QPointF(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2), film);
    }
    painter.restore();
}

} // namespace FilmPlaceholderPanel
