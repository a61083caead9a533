/*
 * Draws model rows at rectangles computed by GroupedTimelineLayout and reports clicks by row.
 * relayout reads the row kinds from the model, rebuilds the layout, adjusts the scroll range and
 * emits viewChanged; model changes, new parameters and a new width all lead there. The layout
 * works in content coordinates, and painting and hit testing convert to and from the viewport with
 * the scroll offset. Hover and press are kept as plain row numbers, with -1 for none.
 */
#include "app/pages/photo/grouped_grid_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
constexpr int wheelStep = 60;
}

GroupedGridView::GroupedGridView(QWidget* parent)
    : QAbstractItemView(parent)
{
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    // Without tracking, move events arrive only while a button is held, and the hover row would
    // not follow the pointer.
    setMouseTracking(true);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that came and went with the content would change the viewport width, and with it the
    // whole layout.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_Hover);
}

void GroupedGridView::setParameters(GroupedGridParameters parameters)
{
    parameters_ = parameters;
    relayout();
}

void GroupedGridView::setScrollBarGap(int gap)
{
    // The margin narrows the viewport; the resize that follows rebuilds the layout for the new
    // width. Negative gaps count as 0.
    setViewportMargins(0, 0, std::max(0, gap), 0);
}

void GroupedGridView::setModel(QAbstractItemModel* model)
{
    // Cuts the old model off before the base class makes its own connections. It also keeps
    // relayout from being connected twice when the same model is set again.
    if (this->model() != nullptr) {
        disconnect(this->model(), nullptr, this, nullptr);
    }
    QAbstractItemView::setModel(model);
    if (model != nullptr) {
        // Any change of the rows is a new layout: the kinds decide every rectangle.
        connect(model, &QAbstractItemModel::modelReset, this, &GroupedGridView::relayout);
        connect(model, &QAbstractItemModel::layoutChanged, this, &GroupedGridView::relayout);
        connect(model, &QAbstractItemModel::rowsInserted, this, &GroupedGridView::relayout);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &GroupedGridView::relayout);
    }
    relayout();
}

void GroupedGridView::relayout()
{
    // The kinds come from a second interface of the model. Without a model, or with one that lacks
    // the interface, the layout is empty and nothing is drawn.
    const auto* kinds = dynamic_cast<const GroupedItemKinds*>(model());
    const qreal width = viewport()->width();
    layout_ = kinds != nullptr ? GroupedTimelineLayout(kinds->itemKinds(), width, parameters_)
                               : GroupedTimelineLayout({}, width, parameters_);
    // With row 9 hovered and only 8 rows left, the number would point past the end.
    if (hovered_ >= static_cast<int>(layout_.size())) {
        hovered_ = -1;
    }
    // The scroll range is corrected before the signal, so a listener asking for visibleRows sees
    // an offset that fits the new content.
    updateGeometries();
    viewport()->update();
    Q_EMIT viewChanged();
}

int GroupedGridView::scrollOffset() const
{
    return verticalScrollBar()->value();
}

void GroupedGridView::setScrollOffset(int offset)
{
    verticalScrollBar()->setValue(offset);
}

QRect GroupedGridView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() < 0) {
        return {};
    }
    const QRectF box = layout_.rectAt(static_cast<std::size_t>(index.row()));
    if (box.isNull()) {
        return {};
    }
    // Rounds outwards to whole pixels: a box from 100.5 to 120.5 at offset 40 becomes 60 to 81, so
    // no partly covered pixel is lost.
    return box.translated(0, -scrollOffset()).toAlignedRect();
}

void GroupedGridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid()) {
        return;
    }
    const QRectF box = layout_.rectAt(static_cast<std::size_t>(index.row()));
    const int height = viewport()->height();
    const int offset = scrollOffset();
    // EnsureVisible moves only as far as needed. At offset 100 and height 500, a box from 580 to
    // 660 ends below 600, so the offset becomes 160; a box wholly in view changes nothing. The
    // scroll bar limits values outside its range.
    if (hint == PositionAtTop || (hint == EnsureVisible && box.top() < offset)) {
        setScrollOffset(static_cast<int>(box.top()));
    } else if (hint == PositionAtBottom || (hint == EnsureVisible && box.bottom() > offset + height)) {
        setScrollOffset(static_cast<int>(std::ceil(box.bottom())) - height);
    } else if (hint == PositionAtCenter) {
        setScrollOffset(static_cast<int>(box.center().y()) - height / 2);
    }
}

QModelIndex GroupedGridView::indexAt(const QPoint& point) const
{
    if (model() == nullptr) {
        return {};
    }
    // The viewport point is moved into content coordinates first. A negative child means that no
    // row lies there, and gives an invalid index.
    const std::ptrdiff_t child = layout_.childAt(QPointF(point.x(), point.y() + scrollOffset()));
    return child < 0 ? QModelIndex() : model()->index(static_cast<int>(child), 0, rootIndex());
}

std::pair<int, int> GroupedGridView::visibleRows(int margin) const
{
    if (layout_.size() == 0) {
        return {-1, -1};
    }
    // The margin widens the range on both sides: offset 100, height 500 and margin 200 give 0 to
    // 800, the top being held at 0.
    const qreal top = std::max(0, scrollOffset() - margin);
    const qreal bottom = scrollOffset() + viewport()->height() + margin;
    const std::size_t first = layout_.minChildIndexForScrollOffset(top);
    const std::size_t last = layout_.maxChildIndexForScrollOffset(bottom);
    // A first row that starts at or beyond the bottom means nothing lies in the range; callers
    // recognise this by a negative first row.
    if (layout_.rectAt(first).top() >= bottom || last < first) {
        return {-1, -1};
    }
    return {static_cast<int>(first), static_cast<int>(last)};
}

// Returning the current index makes the cursor keys leave it where it is.
QModelIndex GroupedGridView::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    return currentIndex();
}

void GroupedGridView::updateGeometries()
{
    const int height = viewport()->height();
    // Rounded up so that the last fraction of a pixel can be reached: 1000.2 with height 400 gives
    // a maximum of 601. Content shorter than the viewport gives 0.
    const int total = static_cast<int>(std::ceil(layout_.maxScrollOffset()));
    verticalScrollBar()->setRange(0, std::max(0, total - height));
    verticalScrollBar()->setPageStep(height);
    verticalScrollBar()->setSingleStep(wheelStep);
    QAbstractItemView::updateGeometries();
}

void GroupedGridView::scrollContentsBy(int dx, int dy)
{
    // The distances are not needed, because visualRect reads the new offset from the scroll bar
    // when the viewport repaints.
    Q_UNUSED(dx)
    Q_UNUSED(dy)
    viewport()->update();
    Q_EMIT viewChanged();
}

void GroupedGridView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    if (model() == nullptr || itemDelegate() == nullptr) {
        return;
    }
    QPainter painter(viewport());
    const auto [first, last] = visibleRows();
    if (first < 0) {
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = first; row <= last; ++row) {
        option.rect = visualRect(model()->index(row, 0, rootIndex()));
        if (option.rect.isEmpty()) {
            continue;
        }
        // One option object serves all rows, so the flag has to be cleared as well as set, or the
        // hover look would carry over to the next rows.
        option.state.setFlag(QStyle::State_MouseOver, row == hovered_);
        itemDelegate()->paint(&painter, option, model()->index(row, 0, rootIndex()));
    }
}

void GroupedGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    // Only the width affects the rectangles; a new height just changes the scroll range. Adding 1
    // keeps the relative comparison usable when a width is 0.
    if (!qFuzzyCompare(layout_.width() + 1, viewport()->width() + 1)) {
        relayout();
    } else {
        updateGeometries();
        Q_EMIT viewChanged();
    }
}

void GroupedGridView::setHovered(int row)
{
    if (row == hovered_) {
        return;
    }
    hovered_ = row;
    // A full repaint covers both the row that loses the hover look and the one that gains it.
    viewport()->update();
}

void GroupedGridView::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    setHovered(index.isValid() ? index.row() : -1);
    // A row repaints its hover parts as the pointer moves inside it.
    if (index.isValid()) {
        viewport()->update(visualRect(index));
    }
}

void GroupedGridView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    pressed_ = index.isValid() ? index.row() : -1;
    event->accept();
}

void GroupedGridView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const int pressed = pressed_;
    // Cleared before the early return, so a press released elsewhere cannot pair with a later
    // release. A click needs press and release on the same row.
    pressed_ = -1;
    if (!index.isValid() || index.row() != pressed) {
        return;
    }
    // The position is relative to the row's corner: a release at (50, 130) in a row starting at
    // (10, 100) reports (40, 30).
    const QPoint inRow = event->position().toPoint() - visualRect(index).topLeft();
    Q_EMIT rowClicked(index.row(), inRow, event->button());
}

// Qt delivers this event in place of the second press, so without forwarding it the second release
// would find no pressed row and emit nothing.
void GroupedGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second click is another click.
    mousePressEvent(event);
}

bool GroupedGridView::viewportEvent(QEvent* event)
{
    // No move event follows once the pointer is outside, so the hover row has to be dropped here.
    if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave) {
        setHovered(-1);
    }
    return QAbstractItemView::viewportEvent(event);
}
