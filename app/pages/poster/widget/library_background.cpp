/*
 * Draws the background with QPainter and keeps the last result in a static image, returned again
 * while the size and base colour stay the same. There is one slot, so callers that alternate
 * between two sizes cause a redraw each time.
 */
#include "app/pages/poster/widget/library_background.h"

#include "nas_core/style/nas_palette.h"

#include <QPainter>
#include <QRadialGradient>

namespace LibraryBackground {

QImage at(QSize pixels)
{
    // Bounded: a larger window gets this picture stretched.
    const QSize drawn = pixels.boundedTo(QSize(2560, 1600)).expandedTo(QSize(1, 1));
    static QImage kept;
    static QRgb keptBase = 0;
    const QColor base = NasPalette::current().posterBackground;
    // The bounded size is compared, so windows larger than 2560 by 1600 in both directions share
    // one picture. A new palette colour forces a redraw.
    if (kept.size() == drawn && keptBase == base.rgba()) {
        return kept;
    }
    QImage image(drawn, QImage::Format_RGB32);
    image.fill(base);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = drawn.width();
    const qreal h = drawn.height();
    // The radius follows the longer side: at 1920 by 1080 it is 1440, around (345.6, 54).
    QRadialGradient glow(QPointF(w * 0.18, h * 0.05), std::max(w, h) * 0.75);
    glow.setColorAt(0, base.lighter(190));
    glow.setColorAt(0.45, base.lighter(125));
    glow.setColorAt(1, base);
    painter.fillRect(image.rect(), glow);
    QRadialGradient second(QPointF(w * 0.9, h * 0.85), std::max(w, h) * 0.5);
    // The hue wraps at 360 (340 becomes 20) and the value stops at 255, which keeps both in the
    // range fromHsv() accepts.
    QColor violet = QColor::fromHsv((base.hsvHue() + 40) % 360, base.hsvSaturation(), std::min(255, base.value() * 2));
    violet.setAlpha(90);
    second.setColorAt(0, violet);
    second.setColorAt(1, Qt::transparent);
    painter.fillRect(image.rect(), second);
    // A film strip: a faint band with its perforations, barely there behind the rows.
    QColor strip = base.lighter(150);
    strip.setAlpha(18);
    const qreal band = std::max<qreal>(24, h * 0.06);
    const QRectF stripBox(0, h * 0.82, w, band);
    painter.fillRect(stripBox, strip);
    QColor hole = base.darker(130);
    hole.setAlpha(30);
    const qreal holeEdge = band * 0.22;
    // At a height of 1000 the band is 60 and holeEdge 13.2, so the holes repeat every 39.6 pixels.
    for (qreal x = holeEdge; x < w; x += holeEdge * 3) {
        painter.fillRect(QRectF(x, stripBox.top() + holeEdge * 0.5, holeEdge * 1.4, holeEdge), hole);
        painter.fillRect(QRectF(x, stripBox.bottom() - holeEdge * 1.5, holeEdge * 1.4, holeEdge), hole);
    }
    // Ended before the assignment, because a QImage still being painted on is copied in full
    // rather than shared.
    painter.end();
    kept = image;
    keptBase = base.rgba();
    return kept;
}

} // namespace LibraryBackground
