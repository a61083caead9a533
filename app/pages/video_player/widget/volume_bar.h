#pragma once

#include "nas_core/state/observable_value.h"

#include <QWidget>

#include <functional>

// A player's vertical volume bar, filled from the bottom with the shown volume (0 .. 100). A
// click sets the clicked level (0 at the bottom, 100 at the top); a drag moves from where its
// binding says drags start by the dragged share of the bar, shows the level (muted at the
// bottom) while dragging and sets it on release.
class VolumeBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barWidth = 8;
    static constexpr int barHeight = 100;

    struct Binding {
        ObservableValue<double>& volume; // shown, 0 .. 100
        ObservableValue<bool>& muted;
        std::function<double()> dragStart;      // the level a drag moves from
        std::function<void(double)> setOnPlayer; // the end of a drag
        std::function<void(double)> clicked;    // a click's level
        std::function<void()> used;             // a press or a move; may be empty
        std::function<void(bool)> hovered;      // the pointer came or went; may be empty
    };

    VolumeBar(Binding binding, QWidget* parent);

    QSize sizeHint() const override { return {barWidth, barHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void noteUse() const;

    Binding binding_;
    bool pressed_ = false;
    bool dragging_ = false;
    qreal pressY_ = 0;
    qreal lastY_ = 0;
    qreal dragOffset_ = 0;
    qreal dragHeight_ = 0;
    double dragBase_ = 0;
};
