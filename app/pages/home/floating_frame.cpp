/*
 * Lets the user drag a small frame about its parent and tells a drag from a tap. The press stores
 * where the frame was grabbed, each move shifts the frame by the distance from that point and
 * clamps it, and the release decides whether to emit tapped.
 */
#include "app/pages/home/floating_frame.h"

#include "nas_core/style/nas_palette.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>

FloatingFrame::FloatingFrame(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("musicMiniFrame"));
    setFixedSize(playerWidth, playerHeight);
    setAttribute(Qt::WA_StyledBackground);
    const NasPalette& palette = NasPalette::current();
    setStyleSheet(QStringLiteral("#musicMiniFrame { background: %1; border-radius: 12px; border: 1px solid %2; }")
            .arg(cssColor(palette.surface), cssColor(palette.divider)));
    setCursor(Qt::OpenHandCursor);
}

void FloatingFrame::keepInside()
{
    if (parentWidget() == nullptr) {
        return;
    }
    const QSize room = parentWidget()->size() - size();
    // std::clamp needs its upper bound not below the lower one. In a parent 200 wide the room is
    // 200 - 218 = -18, so max makes it 0 and the frame sits at the left edge.
    move(std::clamp(x(), 0, std::max(0, room.width())), std::clamp(y(), 0, std::max(0, room.height())));
    raise();
}

void FloatingFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        grab_ = event->position().toPoint();
        pressedAt_ = event->globalPosition().toPoint();
        setCursor(Qt::ClosedHandCursor);
    }
    QWidget::mousePressEvent(event);
}

void FloatingFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_) {
        move(mapToParent(event->position().toPoint() - grab_));
        keepInside();
    }
    QWidget::mouseMoveEvent(event);
}

void FloatingFrame::mouseReleaseEvent(QMouseEvent* event)
{
    // Measured in screen coordinates, because the frame moves along with the mouse. With a drag
    // distance of 10, a shift of 3 and 4 pixels makes 7 and is still a tap.
    const bool wasTap = dragging_ && event->button() == Qt::LeftButton
        && (event->globalPosition().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance();
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    QWidget::mouseReleaseEvent(event);
    if (wasTap) {
        Q_EMIT tapped();
    }
}
