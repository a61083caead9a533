/*
 * Draws one menu row from a few flags: selected, collapsed, ready and hovered. The first three
 * come from the menu through followMenu(), the last from the enter and leave events. refresh()
 * applies them to the icon, title and spinner, while paintEvent() draws the background beneath
 * these. Changes in the shared TaskActivity also run refresh(), and a click or key press calls the
 * tap callback without changing the selection here.
 */
#include "app/pages/home/side_item.h"

#include "app/pages/home/busy_spinner.h"
#include "app/pages/home/task_activity.h"
#include "nas_core/assets/load_asset_image.h"
#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// icon_ reads item_.icon, since the parameter has been moved from by then. This needs item_ to
// stay declared before icon_ in the class.
SideItem::SideItem(SideMenuItem item, bool selected, std::function<void()> onTap, bool collapsed, bool ready,
    TaskActivity* tasks, QWidget* parent)
    : QWidget(parent)
    , item_(std::move(item))
    , selected_(selected)
    , onTap_(std::move(onTap))
    , collapsed_(collapsed)
    , ready_(ready)
    , tasks_(tasks)
    , icon_(new LoadAssetImage(item_.icon, 22, 22, this))
    , title_(new QLabel(this))
    , spinner_(new BusySpinner(18, this))
{
    setObjectName(QStringLiteral("sideItem"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Reached by Tab, not taken by a click; Enter and Space open the entry.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(40);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 0, 12, 0);
    row->setSpacing(10);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addWidget(title_, 1, Qt::AlignVCenter);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    title_->setMinimumWidth(0);
    // Each row subscribes, the task row or not; refresh() decides which one shows the spinner.
    if (tasks_ != nullptr) {
        connect(&tasks_->transfersRunning, &Observable::changed, this, &SideItem::refresh);
        connect(&tasks_->fileOperationsRunning, &Observable::changed, this, &SideItem::refresh);
    }
    refresh();
}

// The row is recognised by its translated title, so after a language change it matches again only
// once setTitle() has brought the new text.
bool SideItem::isTaskRow() const { return item_.title == appTexts(this).menu().task(); }

// isHidden() tells what refresh() asked for, even while the window itself is not shown;
// isVisible() would be false then.
bool SideItem::isSpinning() const { return !spinner_->isHidden(); }

void SideItem::followMenu(bool selected, bool collapsed, bool ready)
{
    selected_ = selected;
    collapsed_ = collapsed;
    ready_ = ready;
    refresh();
}

void SideItem::setTitle(const QString& title)
{
    item_.title = title;
    refresh();
}

void SideItem::refresh()
{
    const NasPalette& palette = NasPalette::current();
    // A collapsed row keeps the plain text colour on its icon even when selected; there the box
    // drawn in paintEvent() marks it.
    const QColor colour = (!collapsed_ && selected_) ? palette.accent : palette.text;
    icon_->setColor(colour);
    title_->setText(item_.title);
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, colour);
    title_->setPalette(titlePalette);
    QFont font = title_->font();
    font.setWeight(selected_ ? QFont::DemiBold : QFont::Normal);
    title_->setFont(font);
    // Hidden titles take no room, so the row never lays out a title mid-animation.
    title_->setVisible(!collapsed_ && ready_);
    setToolTip(collapsed_ ? item_.title : QString());
    setAccessibleName(item_.title);
    const bool busy = tasks_ != nullptr && tasks_->isBusy();
    spinner_->setVisible(!collapsed_ && ready_ && busy && isTaskRow());
    // With title and spinner hidden the icon is the only item laid out, so zero margins and
    // centred alignment put it in the middle of the row. Expanding has to restore the
    // constructor's margins and alignment.
    if (collapsed_) {
        layout()->setContentsMargins(0, 0, 0, 0);
        static_cast<QHBoxLayout*>(layout())->setAlignment(icon_, Qt::AlignCenter);
    } else {
        layout()->setContentsMargins(18, 0, 12, 0);
        static_cast<QHBoxLayout*>(layout())->setAlignment(icon_, Qt::AlignVCenter);
    }
    update();
}

void SideItem::paintEvent(QPaintEvent* /*event*/)
{
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool marked = selected_ || hovered_;
    if (collapsed_) {
        if (marked) {
            // The box is 40 by 36 around the row's centre: in a row 64 wide and 40 high it spans x
            // 12 to 52 and y 2 to 38.
            const QRectF box(QPointF(width() / 2.0 - 20, height() / 2.0 - 18), QSizeF(40, 36));
            QPainterPath path;
            path.addRoundedRect(box, 14, 14);
            painter.fillPath(path, palette.surface);
        }
        return;
    }
    if (marked) {
        // Both ends use the accent colour and differ only in alpha, 0 at the left and 40 of 255 at
        // the right, so the tint fades without changing hue.
        QLinearGradient gradient(rect().topLeft(), rect().topRight());
        QColor start = palette.accent;
        start.setAlpha(0);
        QColor end = palette.accent;
        end.setAlpha(40);
        gradient.setColorAt(0, start);
        gradient.setColorAt(1, end);
        painter.fillRect(rect(), gradient);
        // Drawn after the gradient so that it stays solid; in a row 200 wide it covers x 197 to
        // 199.
        painter.fillRect(QRect(width() - 3, 0, 3, height()), palette.accent);
    }
}

void SideItem::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void SideItem::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

void SideItem::keyPressEvent(QKeyEvent* event)
{
    // Without a callback the key goes on to QWidget, which leaves it unaccepted for the parent.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onTap_) {
        event->accept();
        onTap_();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SideItem::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must fall inside the row, so dragging off it cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) {
        onTap_();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
