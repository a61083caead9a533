#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// One level bar of the playing row: 4 wide, rounded (3) on its two top corners, never taller
// than its box.
struct MusicBar {
    static constexpr qreal width = 4;
    static constexpr qreal radius = 3;

    qreal height = 0;
    QColor color;

    // Paints the bar centred in `column`.
    void paint(QPainter& painter, const QRectF& column) const;
};
