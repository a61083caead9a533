/*
 * Draws the check box, spinner, tint and picture that list rows and grid tiles have in common. The
 * functions keep no state between calls: colours come from the current palette, the spinner's
 * position from the clock, and pictures from the loader passed in.
 */
#include "app/pages/file/file_item_paint.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

namespace FileItemPaint {

void buildCheck(QPainter& painter, const QRect& box, bool ticked, bool inert)
{
    const NasPalette& palette = NasPalette::current();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that the 1-pixel outline, centred on its path, stays inside
    // the box.
    const QRectF square = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    // Tested first: an inert box looks the same whether ticked or not.
    if (inert) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.border);
        painter.drawRoundedRect(square, 4, 4);
    } else if (ticked) {
        painter.setPen(QPen(palette.accent, 1));
        painter.setBrush(palette.accent);
        painter.drawRoundedRect(square, 4, 4);
        QPainterPath mark;
        const QPointF origin = square.topLeft();
        const qreal side = square.width();
        // The mark is given in fractions of the side, so it scales with the box.
        mark.moveTo(origin + QPointF(side * 0.24, side * 0.52));
        mark.lineTo(origin + QPointF(side * 0.43, side * 0.70));
        mark.lineTo(origin + QPointF(side * 0.77, side * 0.32));
        painter.setPen(QPen(palette.onAccent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(mark);
    } else {
        painter.setPen(QPen(palette.border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(square, 4, 4);
    }
    painter.restore();
}

void spinner(QPainter& painter, const QRect& box)
{
    const NasPalette& palette = NasPalette::current();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2-pixel pen reaches 1 pixel beyond the ring, so this inset keeps the stroke within the
    // box.
    const QRectF ring = QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(palette.track, 2));
    painter.drawEllipse(ring);
    // One turn a second, read from the clock, so all spinners run in step but move only when
    // repainted. Qt counts sixteenths of a degree anticlockwise; the minus turns it clockwise.
    // Example: 250 ms gives -1440, a quarter turn.
    const int turn = static_cast<int>(QDateTime::currentMSecsSinceEpoch() % 1000);
    painter.setPen(QPen(palette.accent, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, -turn * 360 * 16 / 1000, 90 * 16);
    painter.restore();
}

void selectionTint(QPainter& painter, const QRect& box)
{
    QColor tint = NasPalette::current().accent;
    tint.setAlphaF(0.2);
    painter.fillRect(box, tint);
}

ImageRequest requestOf(const EntryImage& image, QSize box, qreal dpr)
{
    // Built in one place, so that a load can be asked for with the same source, size and scale as
    // the lookup in entryImage().
    return ImageRequest {image.source, box, dpr};
}

void entryImage(QPainter& painter, const QRect& box, const EntryImage& image, ImageLoader* images, qreal dpr)
{
    // The icon is drawn when there is no loader, no valid source or no picture held yet; a later
    // repaint shows the picture once the loader has it.
    if (images != nullptr && image.source.isValid()) {
        if (const auto picture = images->cached(requestOf(image, box.size(), dpr))) {
            painter.drawPixmap(box, *picture);
            return;
        }
    }
    const QPixmap icon = AssetLoader::pixmap(image.icon.asset, box.size(), dpr);
    painter.drawPixmap(box, icon);
}

} // namespace FileItemPaint
