#pragma once

#include <QPolygonF>
#include <QWidget>

class QPainter;

// The pale four-sided shape behind the sign-in screens: the left edge, 646 along the bottom,
// and a slanted right edge up to 204 along the top. Lets the mouse through.
class TrianglePainter : public QWidget {
    Q_OBJECT

public:
    // The palette's pale brand tint.
    static QColor color();

    explicit TrianglePainter(QWidget* parent = nullptr);

    // The corners for a painted height of `height`.
    static QPolygonF shape(qreal height);
    // Fills the shape on any painter, for screens that draw it under their own content.
    static void paint(QPainter& painter, qreal height);

protected:
    void paintEvent(QPaintEvent* event) override;
};
