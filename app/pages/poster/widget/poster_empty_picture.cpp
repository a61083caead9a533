/*
 * Draws the illustration from back to front on a fixed canvas: leaning posters, clapper board,
 * striped arm, plus. Later shapes are painted over earlier ones, so the order of the blocks
 * matters. Vertical positions are fixed logical pixels chosen for that canvas, while horizontal
 * ones start from the middle of the width.
 */
#include "app/pages/poster/widget/poster_empty_picture.h"

#include "nas_core/style/nas_palette.h"

#include <QPainter>
#include <QPainterPath>

PosterEmptyPicture::PosterEmptyPicture(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PosterEmptyPicture::paintEvent(QPaintEvent*)
{
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor line = palette.posterIcon;
    QColor soft = line;
    soft.setAlpha(60);
    QColor faint = line;
    faint.setAlpha(28);

    // Two blank posters behind, leaning.
    for (const auto& [dx, angle] : {std::pair {-38.0, -12.0}, std::pair {38.0, 12.0}}) {
        painter.save();
        // With the origin moved to the poster's middle first, rotate() turns it about its own
        // centre. At a width of 220 the centres are at x 72 and 148.
        painter.translate(width() / 2.0 + dx, 92);
        painter.rotate(angle);
        QPainterPath poster;
        poster.addRoundedRect(QRectF(-30, -44, 60, 88), 8, 8);
        painter.fillPath(poster, faint);
        painter.setPen(QPen(soft, 2));
        painter.drawPath(poster);
        painter.restore();
    }
    // The clapper in front: its board and its striped arm, lifted.
    const QRectF board(width() / 2.0 - 46, 70, 92, 64);
    QPainterPath body;
    body.addRoundedRect(board, 8, 8);
    painter.fillPath(body, palette.posterPanel);
    painter.setPen(QPen(line, 3));
    painter.drawPath(body);
    painter.save();
    // The origin becomes the arm's lower left corner, just above the board, so the negative angle
    // lifts the arm's right end.
    painter.translate(board.left() + 4, board.top() - 4);
    painter.rotate(-16);
    const QRectF arm(0, -16, 92, 16);
    QPainterPath armPath;
    armPath.addRoundedRect(arm, 4, 4);
    painter.fillPath(armPath, palette.posterPanel);
    // The first stripe reaches x -2, past the arm's edge; the clip trims it to the rounded shape.
    painter.setClipPath(armPath);
    painter.setPen(Qt::NoPen);
    painter.setBrush(line);
    // Stripes start at 6, 28, 50 and 72, each 10 wide and slanting 8 to the left on the way down.
    for (qreal x = 6; x < arm.width(); x += 22) {
        painter.drawPolygon(QPolygonF({QPointF(x, -16), QPointF(x + 10, -16), QPointF(x + 2, 0), QPointF(x - 8, 0)}));
    }
    // The clip must go before the outline is drawn, or it would cut away the outer half of the
    // line.
    painter.setClipping(false);
    painter.setPen(QPen(line, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(armPath);
    painter.restore();
    // A plus on the board: something to add.
    painter.setPen(QPen(palette.posterHover, 5, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre = board.center();
    painter.drawLine(centre + QPointF(-13, 0), centre + QPointF(13, 0));
    painter.drawLine(centre + QPointF(0, -13), centre + QPointF(0, 13));
}
