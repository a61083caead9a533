#pragma once

#include <QPoint>
#include <QWidget>

// A frame above every page that the user drags with the mouse; it stays inside its parent.
// It hosts the mini music player (218 x 66), which shows only while music plays.
class FloatingFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int playerWidth = 218;
    static constexpr int playerHeight = 66;

    explicit FloatingFrame(QWidget* parent);

    // Keeps the frame inside the parent after the parent changed size.
    void keepInside();

Q_SIGNALS:
    // A press and release without dragging.
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint grab_;
    QPoint pressedAt_;
    bool dragging_ = false;
};
