/*
 * Reduces a QListView to a scrolling surface that reports presses and the nearness of its end.
 * Changes of the scroll bar's value and of its range both lead to checkNearEnd().
 */
#include "app/pages/file_lists/list_rows_view.h"

#include <QMouseEvent>
#include <QScrollBar>

ListRowsView::ListRowsView(QWidget* parent)
    : QListView(parent)
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(false);
    // Rows are laid out to the view's width: they are laid out again when it changes, and
    // nothing scrolls sideways.
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLayoutMode(QListView::Batched);
    setBatchSize(200);
    verticalScrollBar()->setSingleStep(24);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ListRowsView::checkNearEnd);
    // New rows or a resize can bring the end closer without any scrolling, so the range is watched
    // too.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &ListRowsView::checkNearEnd);
}

void ListRowsView::checkNearEnd()
{
    const QScrollBar* bar = verticalScrollBar();
    // With a maximum of 1000 the signal starts at value 900 and repeats with each further change
    // there, so receivers must bear repeated calls. Rows that all fit give 0 - 0 and qualify as
    // well; an empty list does not.
    if (model() != nullptr && model()->rowCount() > 0 && bar->maximum() - bar->value() <= loadMoreDistance) {
        Q_EMIT nearEnd();
    }
}

void ListRowsView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    if (index.isValid()) {
        const QRect box = visualRect(index);
        Q_EMIT rowPressed(index.row(), point - box.topLeft(), event->button(), event->globalPosition().toPoint());
    }
    // The base class is not called, so QListView's own pressed and clicked signals do not fire for
    // these events.
    event->accept();
}

void ListRowsView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void ListRowsView::mouseMoveEvent(QMouseEvent* event)
{
    // Repaints on every move, also within one row, so that drawing which depends on the pointer's
    // position stays current.
    viewport()->update();
    QListView::mouseMoveEvent(event);
}
