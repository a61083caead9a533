#pragma once

#include <QRectF>

class QPainter;

// The picture that stands for a film picture that cannot be shown: the film icon centred on a
// translucent dark blue panel with rounded corners, filling the picture's place.
namespace FilmPlaceholderPanel {
void paint(QPainter& painter, const QRectF& box, qreal radius, qreal dpr);
} // namespace FilmPlaceholderPanel
