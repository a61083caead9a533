/*
 * Draws a two-position switch and reports clicks without changing its own position. A click emits
 * asked with the opposite of the current flag, and the owner answers through setOn, which repaints
 * only on a real change.
 */
#include "app/pages/setting/share/flag_switch.h"

#include "nas_core/style/nas_palette.h"

#include <QPainter>

FlagSwitch::FlagSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    // Until the owner calls setOn, repeated clicks ask for the same position.
    connect(this, &QAbstractButton::clicked, this, [this] { emit asked(!on_); });
}

void FlagSwitch::setOn(bool on)
{
    if (on_ != on) {
        on_ = on;
        update();
    }
}

void FlagSwitch::paintEvent(QPaintEvent*)
{
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Off is a grey that reads as a switch on the cards' pale fill, not as a disabled one.
    painter.setBrush(on_ ? palette.success : palette.placeholder);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    if (hasFocus()) {
        painter.setPen(QPen(palette.accent, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), track.height() / 2 + 1, track.height() / 2 + 1);
        painter.setPen(Qt::NoPen);
    }
    painter.setBrush(palette.surface);
    // At 40 by 22 the track is 38 by 20, so the knob is 16 wide; its left edge is at 3 when off
    // and at 21 when on.
    const qreal knob = track.height() - 4;
    const qreal x = on_ ? track.right() - 2 - knob : track.left() + 2;
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}
