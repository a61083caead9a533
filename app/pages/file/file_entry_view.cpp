/*
 * Shows the folder model as a list or a grid and turns mouse input into signals about rows; it
 * changes neither the selection nor the entries itself. Scrolling, resizing, a mode switch and
 * model changes all lead to scheduleWanted, and one later refreshWanted works out the visible
 * rows, asks the loader for their images and runs the spinner. A left press is remembered in
 * pressRow_ and then becomes a tap, a long press or a drag, with longPressed_ and dragging_
 * keeping these apart. Ticking a check box ends at the press.
 */
#include "app/pages/file/file_entry_view.h"

#include "app/pages/file/file_entry_model.h"
#include "app/pages/file/file_grid_item.h"
#include "app/pages/file/file_list_item.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <vector>

FileEntryView::FileEntryView(FileEntryModel* model, FileItemPaintContext context, QWidget* parent)
    : QListView(parent)
    , model_(model)
    , context_(context)
    , listItem_(new FileListItem(context, this))
    , gridItem_(new FileGridItem(context, this))
    , longPress_(WorkerContext::current().clock().createTimer())
{
    setObjectName(QStringLiteral("fileEntryView"));
    setModel(model_);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // visibleRows divides the scroll bar's value by row heights, which works only while that value
    // is in pixels.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoScroll(false);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setBatchSize(500);
    setLayoutMode(QListView::SinglePass);
    verticalScrollBar()->setSingleStep(24);
    longPress_->setCallback([this] {
        if (pressRow_ < 0 || dragging_) {
            return;
        }
        // Set before the signal; from here on this press can neither start a drag nor count as a
        // tap on release.
        longPressed_ = true;
        Q_EMIT menuRequested(pressRow_, viewport()->mapToGlobal(pressPosition_), false);
    });
    wantedTimer_.setSingleShot(true);
    // With an interval of 0 the refresh runs once control is back in the event loop, so a burst of
    // model and scroll changes costs one pass.
    wantedTimer_.setInterval(0);
    connect(&wantedTimer_, &QTimer::timeout, this, &FileEntryView::refreshWanted);
    spinnerTimer_.setInterval(80);
    connect(&spinnerTimer_, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &FileEntryView::checkNearEnd);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &FileEntryView::checkNearEnd);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &FileEntryView::scheduleWanted);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &FileEntryView::scheduleWanted);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &FileEntryView::scheduleWanted);
    connect(model_, &QAbstractItemModel::dataChanged, this, &FileEntryView::scheduleWanted);
    connect(model_, &QAbstractItemModel::modelReset, this, &FileEntryView::scheduleWanted);
    loader_ = context_.images;
    if (context_.images != nullptr) {
        connect(context_.images, &ImageLoader::ready, this, &FileEntryView::onImageReady);
    }
    applyGeometry();
}

FileEntryView::~FileEntryView()
{
    // The loader may have gone first (the page that held it is being destroyed).
    if (loader_ != nullptr) {
        loader_->forget(this);
    }
}

void FileEntryView::setListMode(bool list)
{
    if (list == listMode_) {
        return;
    }
    listMode_ = list;
    applyGeometry();
}

void FileEntryView::applyGeometry()
{
    if (listMode_) {
        setItemDelegate(listItem_);
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setResizeMode(QListView::Fixed);
        // An empty grid size switches the grid off, so rows take their size from the delegate
        // again after grid mode.
        setGridSize(QSize());
        setSpacing(0);
    } else {
        const QSize cell = FileGridItem::cellFor(viewport()->width());
        // The delegate's cell and the view's grid size must stay equal, here and in resizeEvent.
        gridItem_->setCell(cell);
        setItemDelegate(gridItem_);
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setGridSize(cell);
    }
    scheduleWanted();
}

void FileEntryView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    if (!listMode_) {
        const QSize cell = FileGridItem::cellFor(viewport()->width());
        // Setting the grid size lays all items out again, so it is skipped while the width still
        // gives the same cell.
        if (cell != gridSize()) {
            gridItem_->setCell(cell);
            setGridSize(cell);
        }
    }
    scheduleWanted();
    // A taller viewport shortens the scroll range and can bring the end near without any
    // scrolling.
    checkNearEnd();
}

void FileEntryView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    scheduleWanted();
}

void FileEntryView::scheduleWanted()
{
    // A running timer is not restarted, otherwise steady scrolling could keep putting the refresh
    // off.
    if (!wantedTimer_.isActive()) {
        wantedTimer_.start();
    }
}

int FileEntryView::rowAt(QPoint viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    if (!index.isValid()) {
        return -1;
    }
    if (!listMode_ && !FileGridItem::tileRect(visualRect(index)).contains(viewportPoint)) {
        return -1; // the gap between tiles
    }
    return index.row();
}

// The rectangle is in viewport coordinates, like the mouse positions it is tested against.
QRect FileEntryView::checkRectOf(int row) const
{
    const QRect box = visualRect(model_->index(row, 0));
    return listMode_ ? FileListItem::checkRect(box) : FileGridItem::checkRect(box);
}

// Computes the first and last row in view from the scroll position, without asking the layout.
// Partly visible rows count, and an empty model gives -1 for both.
std::pair<int, int> FileEntryView::visibleRows() const
{
    const int count = model_->rowCount();
    if (count == 0) {
        return {-1, -1};
    }
    const int top = verticalScrollBar()->value();
    const int height = viewport()->height();
    if (listMode_) {
        const int first = std::clamp(top / FileListItem::rowHeight, 0, count - 1);
        const int last = std::clamp((top + height) / FileListItem::rowHeight, 0, count - 1);
        return {first, last};
    }
    const QSize cell = gridSize().isValid() ? gridSize() : FileGridItem::cellFor(viewport()->width());
    const int columns = std::max(1, viewport()->width() / std::max(1, cell.width()));
    // Covers whole grid lines. With 3 columns, cells 100 high, top 250 and height 400, first is 2
    // * 3 = 6 and last is (6 + 1) * 3 - 1 = 20; with 15 entries last is clamped to 14.
    const int first = std::clamp((top / std::max(1, cell.height())) * columns, 0, count - 1);
    const int last = std::clamp(((top + height) / std::max(1, cell.height()) + 1) * columns - 1, 0, count - 1);
    return {first, last};
}

// For an empty model both rows are -1: the loops do not run, the loader gets an empty list and the
// spinner stops.
void FileEntryView::refreshWanted()
{
    const auto [first, last] = visibleRows();
    visibleKeys_.clear();
    bool busy = false;
    if (context_.images != nullptr) {
        std::vector<ImageRequest> wanted;
        const qreal dpr = devicePixelRatioF();
        const QSize box = listMode_ ? QSize(FileListItem::iconSize, FileListItem::iconSize)
                                    : QSize(FileGridItem::iconSize, FileGridItem::iconSize);
        const int count = model_->rowCount();
        // Images are also requested for up to prefetchRows rows below the visible ones, ending at
        // the model's last row.
        const int beyond = first < 0 ? -1 : std::min(count - 1, last + prefetchRows);
        for (int row = first; row >= 0 && row <= beyond; ++row) {
            const FileRow* shown = model_->rowAt(row);
            if (shown == nullptr) {
                continue;
            }
            // Comes before the image check, so that a visible row without an image source still
            // keeps the spinner going.
            busy = busy || (row <= last && shown->status == 2);
            if (!shown->image.source.isValid()) {
                continue;
            }
            const ImageRequest request = FileItemPaint::requestOf(shown->image, box, dpr);
            // Prefetched rows are left out, so their images cause no repaint on arrival in
            // onImageReady.
            if (row <= last) {
                visibleKeys_.insert(context_.images->keyOf(request));
            }
            wanted.push_back(request);
        }
        context_.images->want(this, wanted);
    } else {
        for (int row = first; row >= 0 && row <= last; ++row) {
            const FileRow* shown = model_->rowAt(row);
            busy = busy || (shown != nullptr && shown->status == 2);
        }
    }
    // Starting a running timer would begin its 80 ms again, and frequent refreshes would then hold
    // the spinner still.
    if (busy && !spinnerTimer_.isActive()) {
        spinnerTimer_.start();
    } else if (!busy) {
        spinnerTimer_.stop();
    }
    Q_EMIT visibleRowsChanged(first, last);
}

void FileEntryView::onImageReady(const QString& key)
{
    if (visibleKeys_.contains(key)) {
        viewport()->update();
    }
}

void FileEntryView::checkNearEnd()
{
    // Rows that arrived but are not laid out yet leave the scroll range at 0, which would read as
    // "at the end" and ask for a page nobody scrolled to.
    executeDelayedItemsLayout();
    const QScrollBar* bar = verticalScrollBar();
    // A list shorter than the viewport has a range of 0 and counts as near its end. The signal can
    // repeat for the same position, since scrolling, range changes and resizing all lead here, so
    // receivers must expect repeats.
    if (model_->rowCount() > 0 && bar->maximum() - bar->value() <= loadMoreDistance) {
        Q_EMIT nearEnd();
    }
}

void FileEntryView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int row = rowAt(point);
    if (event->button() == Qt::RightButton) {
        if (row >= 0) {
            Q_EMIT menuRequested(row, event->globalPosition().toPoint(), true);
        }
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Reset before the check box test: after a tick pressRow_ stays -1, and the release sends no
    // tap.
    pressRow_ = -1;
    longPressed_ = false;
    dragging_ = false;
    if (row >= 0 && checkRectOf(row).contains(point)) {
        const FileRow* shown = model_->rowAt(row);
        // On a row that cannot be selected, the check box area acts like the rest of the row.
        if (shown != nullptr && shown->selectable) {
            Q_EMIT checkPressed(row);
            event->accept();
            return;
        }
    }
    pressRow_ = row;
    pressPosition_ = point;
    pressModifiers_ = event->modifiers();
    if (row >= 0) {
        longPress_->start(longPressDelay, false);
    }
    event->accept();
}

void FileEntryView::mouseMoveEvent(QMouseEvent* event)
{
    if (!event->buttons().testFlag(Qt::LeftButton)) {
        QListView::mouseMoveEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // A small jitter stays a tap. With a start distance of 10, a move of 6 by 5 adds up to 11 and
    // starts the drag, reported with the row and modifiers of the press.
    if (!dragging_ && pressRow_ >= 0 && !longPressed_
        && (point - pressPosition_).manhattanLength() >= QApplication::startDragDistance()) {
        longPress_->stop();
        dragging_ = true;
        Q_EMIT dragStarted(pressRow_, pressModifiers_);
    }
    if (dragging_) {
        // Sends -1 while the pointer is over no row, for example between two tiles.
        Q_EMIT dragMoved(rowAt(point));
    }
    event->accept();
}

void FileEntryView::mouseReleaseEvent(QMouseEvent* event)
{
    longPress_->stop();
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // After a long press neither branch applies, as the menu was already requested. A tap reports
    // the modifiers held at release, not those of the press.
    if (dragging_) {
        endDrag();
    } else if (pressRow_ >= 0 && !longPressed_) {
        Q_EMIT tapped(pressRow_, event->modifiers());
    }
    pressRow_ = -1;
    event->accept();
}

void FileEntryView::endDrag()
{
    if (!dragging_) {
        return;
    }
    // The state is cleared before the signal, so a second call, even from a receiver of dragEnded,
    // does nothing.
    dragging_ = false;
    pressRow_ = -1;
    Q_EMIT dragEnded();
}

void FileEntryView::mouseDoubleClickEvent(QMouseEvent* event)
{
    longPress_->stop();
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPoint point = event->position().toPoint();
    const int row = rowAt(point);
    // Qt sends press, release, double click, release. The first release has already sent tapped;
    // clearing the row keeps the second one from sending it again.
    pressRow_ = -1;
    if (row >= 0 && !checkRectOf(row).contains(point)) {
        Q_EMIT doubleTapped(row);
    }
    event->accept();
}

void FileEntryView::contextMenuEvent(QContextMenuEvent* event)
{
    // The secondary click opens the menu on the press already.
    event->accept();
}
