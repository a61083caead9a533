#pragma once

#include "nas_core/state/observable_value.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QWidget>

#include <functional>

// The players' seekable progress bar: a painted track, the played part and a round handle, with
// the buffered ranges where the player has them. It keeps no position of its own: it reads the
// controller's duration and position, writes the drag flag and the pointer back, and seeks
// through the controller. A press seeks at once, a drag on release.
class PlayerProgressBar final : public QWidget {
    Q_OBJECT

public:
    struct Colors {
        QColor background;
        QColor handle;
        QColor played;
        QColor buffered;
    };

    // The controller's values the bar reads and writes. `gate` null: always seekable.
    struct Binding {
        ObservableValue<qint64>* duration = nullptr; // milliseconds
        ObservableValue<qint64>* position = nullptr; // milliseconds
        ObservableValue<bool>* dragging = nullptr;
        ObservableValue<QPointF>* pointer = nullptr; // window coordinates
        ObservableValue<bool>* gate = nullptr;
        // Buffered ranges in milliseconds; empty: none painted.
        std::function<QList<QPair<qint64, qint64>>()> buffered;
        // Seeks to whole seconds (the controller keeps the target inside the media).
        std::function<void(qint64 seconds)> seek;
        // A drag began while seekable; it ended and its seek was asked. Empty: nothing.
        std::function<void()> dragStarted;
        std::function<void()> dragEnded;
    };

    static constexpr int boxHeight = 25;
    static constexpr int inset = 2;
    static constexpr qreal barHeight = 3;
    static constexpr qreal handleRadius = 6;

    PlayerProgressBar(Binding binding, Colors colors, QWidget* parent = nullptr);

    // The seek target of the latest pointer position, in milliseconds: the pointer's share of
    // the box times the duration; a target a whole second or more before the start is 0.
    qint64 targetMs() const;
    // The played share drawn now (0 .. 1).
    qreal playedShare() const;
    bool gateOpen() const { return binding_.gate == nullptr || binding_.gate->value(); }

    QSize sizeHint() const override { return {200, boxHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void seekToPointer();

    Binding binding_;
    Colors colors_;
    bool pressed_ = false;
    // The drag under way was announced through dragStarted.
    bool dragAnnounced_ = false;
    QPointF pressPoint_;
};
