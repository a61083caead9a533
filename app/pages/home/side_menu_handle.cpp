/*
 * Paints the narrow tab beside the menu and keeps its tooltip and accessible name in step with the
 * collapsed flag. It only shows state: the menu filters its events, does the toggling and reports
 * back through setCollapsed.
 */
#include "app/pages/home/side_menu_handle.h"

#include "nas_core/i18n/strings.g.h"
#include "nas_core/style/nas_palette.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

SideMenuHandle::SideMenuHandle(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Has the widget repainted when the mouse enters or leaves, which paintEvent needs because it
    // reads underMouse.
    setAttribute(Qt::WA_Hover);
    // Reached by Tab (the menu turns Enter and Space into a tap), not taken by a click.
    setFocusPolicy(Qt::TabFocus);
    retitle();
}

// Both the text and the chevron depend on the flag, so the tip is set again and a repaint is
// requested.
void SideMenuHandle::setCollapsed(bool collapsed)
{
    collapsed_ = collapsed;
    retitle();
    update();
}

void SideMenuHandle::retitle()
{
    const auto& main = nas_core::t(this).main();
    const QString tip = collapsed_ ? main.expandMenu() : main.collapseMenu();
    setToolTip(tip);
    setAccessibleName(tip);
}

void SideMenuHandle::paintEvent(QPaintEvent* /*event*/)
{
    const NasPalette& palette = NasPalette::current();
    const bool hovered = underMouse();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Square at the menu's side, round at the free one.
    const QRectF box = rect();
    const qreal radius = 4;
    QPainterPath pill;
    pill.moveTo(box.topLeft());
    pill.lineTo(box.right() - radius, box.top());
    pill.quadTo(box.topRight(), QPointF(box.right(), box.top() + radius));
    pill.lineTo(box.right(), box.bottom() - radius);
    pill.quadTo(box.bottomRight(), QPointF(box.right() - radius, box.bottom()));
    pill.lineTo(box.bottomLeft());
    pill.closeSubpath();
    painter.fillPath(pill, hovered ? palette.accent : palette.border);

    const qreal half = 3.0;
    const QPointF centre = box.center();
    // The sign turns the chevron. In an 8 x 60 handle the centre is (4, 30): expanded, it runs
    // from (5.5, 27) over (2.5, 30) to (5.5, 33) and points left; collapsed, it is mirrored and
    // points right.
    const qreal tip = collapsed_ ? 1.5 : -1.5;
    QPainterPath chevron;
    chevron.moveTo(centre.x() - tip, centre.y() - half);
    chevron.lineTo(centre.x() + tip, centre.y());
    chevron.lineTo(centre.x() - tip, centre.y() + half);
    painter.setPen(QPen(hovered ? palette.onAccent : palette.mutedText, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
}

void SideMenuHandle::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retitle();
    }
    QWidget::changeEvent(event);
}
