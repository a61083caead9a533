/*
 * Shows a popup menu as a child widget covering its whole window, and opens it from right clicks
 * and long presses on a wrapped widget. The menu first places its card with estimated item
 * heights, then measures the items after the event loop has run once and moves the card to the
 * corrected place. Every placement goes through place(), which takes the numbers from the geometry
 * functions. The wrapper watches its whole widget tree with an event filter and replaces its
 * previous menu each time it opens one.
 */
#include "app/pages/widgets/context_menu/context_menu.h"

#include "nas_core/style/nas_palette.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QChildEvent>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// The menu's card: a rounded surface of the palette, painted here rather than by a style sheet
// (a sheet's background does not reach a plain widget drawn through a shadow effect).
class MenuCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), ContextMenu::cornerRadius, ContextMenu::cornerRadius);
        painter.fillPath(shape, NasPalette::current().surface);
    }
};

} // namespace

// The global position is turned into window coordinates once, here; all later placement works in
// the window's own coordinates, which the menu shares because it covers the window from its
// origin.
ContextMenu::ContextMenu(QPointF position, QWidget* window, const ContextMenuBuilder& builder, qreal verticalPadding,
    qreal width)
    : QWidget(window)
    , position_(window != nullptr ? QPointF(window->mapFromGlobal(position.toPoint())) : position)
    , verticalPadding_(verticalPadding)
    , width_(width)
    , card_(new MenuCard(this))
    , scroll_(new QScrollArea(card_))
    , animation_(new QPropertyAnimation(card_, "geometry", this))
{
    setObjectName(QStringLiteral("contextMenuBarrier"));
    // Nothing is painted behind the card, so the window stays visible through the barrier.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Dismiss"));
    card_->setObjectName(QStringLiteral("contextMenuCard"));
    auto* shadow = new QGraphicsDropShadowEffect(card_);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 2);
    shadow->setColor(NasPalette::current().menuShadow);
    card_->setGraphicsEffect(shadow);

    auto* cardLayout = new QVBoxLayout(card_);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    cardLayout->addWidget(scroll_);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("contextMenuList"));
    list->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(list);
    const int padding = qRound(verticalPadding_);
    layout->setContentsMargins(0, padding, 0, padding);
    layout->setSpacing(0);
    // The builder gets the menu before it is placed or shown, so items can capture it to dismiss
    // it later. An empty builder gives a menu without items.
    items_ = builder ? builder(*this) : QList<QWidget*> {};
    for (QWidget* item : std::as_const(items_)) {
        layout->addWidget(item);
        item->installEventFilter(this);
    }
    // The stretch takes any spare height, keeping the items together at the top when the estimate
    // is taller than they are.
    layout->addStretch(1);
    scroll_->setWidget(list);
    // The card shows through the list (the scroll area would fill it).
    list->setAutoFillBackground(false);
    animation_->setDuration(animationMs);

    if (window != nullptr) {
        setGeometry(window->rect());
        // The menu is no part of the window's layout, so it has to follow the window's resizes
        // through this filter.
        window->installEventFilter(this);
    }
    // Placed without animation before it is shown, or the card would first be seen moving in from
    // its default geometry. No item is measured yet, so each counts with the assumed height.
    place(false);
    raise();
    show();
    // Escape reaches keyPressEvent only while the focus is in the menu.
    setFocus();
    // Items are measured once, after their first layout.
    QTimer::singleShot(0, this, [this] {
        for (QWidget* item : std::as_const(items_)) {
            measure(item);
        }
    });
}

QPointer<ContextMenu> ContextMenu::showContextMenu(QPointF globalPosition, QWidget* context,
    const ContextMenuBuilder& builder, qreal verticalPadding, qreal width)
{
    QWidget* window = context != nullptr ? context->window() : nullptr;
    if (window == nullptr) {
        return nullptr;
    }
    return new ContextMenu(globalPosition, window, builder, verticalPadding, width);
}

// Runs once however often it is called, so dismissed() is emitted a single time. The deletion is
// deferred because the call can come from the menu's own event handlers or from an item that is
// still handling its click.
void ContextMenu::dismiss()
{
    if (dismissed_) {
        return;
    }
    dismissed_ = true;
    hide();
    Q_EMIT dismissed();
    deleteLater();
}

void ContextMenu::measure(QWidget* item)
{
    if (measured_.contains(item)) {
        return;
    }
    // An item of a fixed height reports it only as its minimum.
    const int height = std::max({item->sizeHint().height(), item->minimumSizeHint().height(), item->minimumHeight()});
    measured_.insert(item, qreal(height));
    // Each measured item replaces one estimate and sets a new target. With padding 8 and three
    // items of 40, the height goes from 88 through 104 and 120 to 136.
    place(true);
}

void ContextMenu::place(bool animate)
{
    const QSizeF window = size();
    std::vector<qreal> heights;
    heights.reserve(static_cast<std::size_t>(measured_.size()));
    // The hash has no fixed order, which does not matter here: only the sum and the number of
    // heights are used.
    for (auto it = measured_.cbegin(); it != measured_.cend(); ++it) {
        heights.push_back(it.value());
    }
    const qreal height = contextMenuHeight(verticalPadding_, heights, itemCount(), window.height());
    target_ = contextMenuMargins(position_, window, width_, height);
    // The card's size is what the four margins leave of the window, so position and size always
    // come from the same calculation.
    const QRect rect(qRound(target_.left), qRound(target_.top),
        qRound(window.width() - target_.left - target_.right), qRound(window.height() - target_.top - target_.bottom));
    if (!animate || card_->geometry() == rect) {
        animation_->stop();
        card_->setGeometry(rect);
        return;
    }
    animation_->stop();
    // Starting from the current geometry lets a target that changes in mid-animation continue from
    // where the card is, without a jump.
    animation_->setStartValue(card_->geometry());
    animation_->setEndValue(rect);
    animation_->start();
}

void ContextMenu::mousePressEvent(QMouseEvent* event)
{
    if (!card_->geometry().contains(event->position().toPoint())) {
        // Accepted so that the press that closes the menu does not travel on to the window behind
        // it.
        event->accept();
        dismiss();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ContextMenu::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ContextMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // The stored position is kept and fitted to the new size, so the card moves back towards
        // it when the window grows again. No animation, to keep up with the resize.
        place(false);
    }
    return QWidget::eventFilter(watched, event);
}

// ---- ContextMenuArea -----------------------------------------------------------------------------

ContextMenuArea::ContextMenuArea(QWidget* child, ContextMenuBuilder builder, qreal verticalPadding, qreal width,
    std::function<void()> onSecondaryTap, QWidget* parent)
    : QWidget(parent)
    , child_(child)
    , builder_(std::move(builder))
    , verticalPadding_(verticalPadding)
    , width_(width)
    , onSecondaryTap_(std::move(onSecondaryTap))
    , longPress_(WorkerContext::current().clock().createTimer())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child_ != nullptr) {
        layout->addWidget(child_);
    }
    // Called after the child has joined the layout, which makes it a child of this widget and so
    // part of the tree that watch() walks.
    watch(this);
    longPress_->setCallback([this] { open(pressPosition_); });
}

// Defined here, where ClockTimer is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
ContextMenuArea::~ContextMenuArea() = default;

// Installing a filter twice on one widget does not call it twice, so a subtree may be watched
// again.
void ContextMenuArea::watch(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QWidget* below : widget->findChildren<QWidget*>()) {
        below->installEventFilter(this);
    }
}

bool ContextMenuArea::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // Widgets added later are watched with everything below them, or presses on them would open no
    // menu.
    case QEvent::ChildAdded:
        if (auto* added = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
            watch(added);
        }
        break;
    case QEvent::MouseButtonPress:
        // A right press is consumed and never reaches the entry; a left press goes on to it, since
        // it may still become an ordinary click.
        if (handlePress(static_cast<QMouseEvent*>(event))) {
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
        longPress_->stop();
        break;
    case QEvent::MouseMove:
        if (longPress_->isActive()) {
            const QPointF moved = static_cast<QMouseEvent*>(event)->globalPosition() - pressPosition_;
            // Small jitter is allowed: a move of 5 and 3 pixels sums to 8 and keeps the long
            // press, 5 and 4 cancels it.
            if (moved.manhattanLength() > 8) {
                longPress_->stop();
            }
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool ContextMenuArea::handlePress(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        longPress_->stop();
        open(event->globalPosition());
        if (onSecondaryTap_) {
            onSecondaryTap_();
        }
        return true;
    }
    if (event->button() == Qt::LeftButton) {
        pressPosition_ = event->globalPosition();
        longPress_->start(longPressDelay, false);
    }
    return false;
}

void ContextMenuArea::open(QPointF globalPosition)
{
    longPress_->stop();
    // At most one menu per area stays open. If the old one is already dismissed but not yet
    // deleted, this does nothing.
    if (menu_) {
        menu_->dismiss();
    }
    menu_ = ContextMenu::showContextMenu(globalPosition, this, builder_, verticalPadding_, width_);
}
