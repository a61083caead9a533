/*
 * Paints the settings card itself, as one antialiased path in the palette's surface colour, behind
 * the child's margins.
 */
#include "app/pages/setting/widgets/container_border_radius_widget.h"

#include "nas_core/style/nas_palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

ContainerBorderRadiusWidget::ContainerBorderRadiusWidget(QWidget* child, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settingPageFrame"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    if (child != nullptr) {
        column->addWidget(child);
    }
}

void ContainerBorderRadiusWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QPainterPath path;
    path.moveTo(area.left(), area.bottom());
    path.lineTo(area.left(), area.top() + radius);
    // Qt counts angles counter-clockwise from three o'clock: 180 is the arc's left end, and -90
    // sweeps clockwise to its top, at left + 15.
    path.arcTo(QRectF(area.left(), area.top(), 2.0 * radius, 2.0 * radius), 180, -90);
    path.lineTo(area.right(), area.top());
    path.lineTo(area.right(), area.bottom());
    path.closeSubpath();
    painter.fillPath(path, NasPalette::current().surface);
}
