#pragma once

#include <QWidget>

class PlayerState;

// The system player's vertical volume bar, filled from the bottom with the shown volume. A click
// sets the clicked level (0 at the bottom, 100 at the top) on the player and shows it; a drag
// moves from the last clicked level by the dragged share of the bar, shows the level while
// dragging and sets it on the player on release.
class VideoPlayerVolumeWidget final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barWidth = 8;
    static constexpr int barHeight = 100;

    explicit VideoPlayerVolumeWidget(PlayerState& state, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {barWidth, barHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PlayerState& state_;
    bool pressed_ = false;
    bool dragging_ = false;
    qreal pressY_ = 0;
    qreal lastY_ = 0;
    qreal dragOffset_ = 0;
    qreal dragHeight_ = 0;
};
