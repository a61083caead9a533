#pragma once

#include <QWidget>

class PlayerKitState;

// The vertical volume bar of the volume menu: filled from the bottom with the shown volume. A
// click sets the clicked level (0 at the bottom, 100 at the top); a drag moves from the
// player's volume by the dragged share of the bar and sets it on release.
class VolumeProgressWidget final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barWidth = 8;
    static constexpr int barHeight = 100;

    explicit VolumeProgressWidget(PlayerKitState& state, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {barWidth, barHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    PlayerKitState& state_;
    bool pressed_ = false;
    bool dragging_ = false;
    qreal pressY_ = 0;
    qreal lastY_ = 0;
    qreal dragOffset_ = 0;
    qreal dragHeight_ = 0;
    double dragBase_ = 0;
};
