/*
 * Draws one menu row and turns a left click, Enter or Space into the tapped signal. Selection is
 * fixed at construction and decides the colours of icon and title, so changing it takes a new row.
 * Hover is the only state that changes later: the enter and leave handlers set it, and paintEvent
 * reads it.
 */
#include "app/pages/setting/menu/side_item.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace setting {

SideItem::SideItem(const SideMenuItem& item, bool selected, QWidget* parent)
    : QWidget(parent)
    , selected_(selected)
{
    const NasPalette& palette = NasPalette::current();
    const QColor colour = selected ? palette.accent : palette.heading;
    // Without a colour no tint is asked for, so only a selected icon is given the accent.
    icon_ = new LoadAssetImage(item.icon, 13, 15, this, selected ? std::optional<QColor>(colour) : std::nullopt);
    title_ = new QLabel(item.title, this);
    title_->setObjectName(QStringLiteral("sideItemTitle"));
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(cssColor(colour)));
    setObjectName(QStringLiteral("sideItem"));
    setProperty("selected", selected);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(44);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(16, 0, 12, 0);
    line->setSpacing(10);
    line->addWidget(icon_);
    line->addWidget(title_, 1);
}

QString SideItem::title() const { return title_->text(); }

void SideItem::paintEvent(QPaintEvent* /*event*/)
{
    // Any other row paints nothing, and what lies behind it shows through.
    if (!selected_ && !hovered_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(card, NasPalette::current().surface);
}

void SideItem::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    // The flag alone changes nothing on screen; paintEvent has to run again.
    update();
    QWidget::enterEvent(event);
}

void SideItem::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

void SideItem::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the row cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit tapped();
    }
}

void SideItem::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace setting
