#include "app/pages/login/login_background.h"

#include <QPainter>
#include <QPainterPath>

LoginBackground::LoginBackground(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loginBackground"));
    setAutoFillBackground(false);
}

void LoginBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0xFFF7F8FC));
    const qreal w = width();
    const qreal h = height();
    QPainterPath left;
    left.moveTo(0, h * 0.35);
    left.lineTo(w * 0.28, h);
    left.lineTo(0, h);
    left.closeSubpath();
    painter.fillPath(left, QColor(0x1A6476EE));
    QPainterPath right;
    right.moveTo(w * 0.62, 0);
    right.lineTo(w, 0);
    right.lineTo(w, h * 0.55);
    right.closeSubpath();
    painter.fillPath(right, QColor(0x126476EE));
}
