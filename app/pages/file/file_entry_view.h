#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file/file_item_paint.h"

#include <QListView>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <memory>
#include <utility>

class ClockTimer;
class FileEntryModel;
class FileGridItem;
class FileListItem;

// The entries of one folder as a list of rows or a grid of tiles: a Qt list view whose painters
// draw only the entries on screen. It reports the gestures on its entries (click with its keys,
// double click, the check box, the secondary click and the long press, drags across entries),
// when its end comes near (the next page), and tells the picture loader which pictures it shows,
// visible ones first. It keeps no selection of its own: the folder's listing state has it.
class FileEntryView final : public QListView {
    Q_OBJECT

public:
    static constexpr int loadMoreDistance = 100;
    static constexpr int prefetchRows = 30;
    static constexpr std::chrono::milliseconds longPressDelay {500};

    FileEntryView(FileEntryModel* model, FileItemPaintContext context, QWidget* parent = nullptr);
    ~FileEntryView() override;

    void setListMode(bool list);
    bool isListMode() const { return listMode_; }

    // The first and last entry on screen, (-1, -1) when none.
    std::pair<int, int> visibleRows() const;
    // The entry under a point of the viewport, -1 when none (the gaps of the grid included).
    int rowAt(QPoint viewportPoint) const;
    // Where an entry's check box lies in the viewport.
    QRect checkRectOf(int row) const;
    bool isDragging() const { return dragging_; }
    // Ends a drag, wherever the button was released.
    void endDrag();
    // Asks the loader for what is on screen now.
    void refreshWanted();

Q_SIGNALS:
    void tapped(int row, Qt::KeyboardModifiers modifiers);
    void doubleTapped(int row);
    void checkPressed(int row);
    // `secondaryClick`: false for a long press.
    void menuRequested(int row, QPoint globalPosition, bool secondaryClick);
    void dragStarted(int row, Qt::KeyboardModifiers modifiers);
    void dragMoved(int row);
    void dragEnded();
    void nearEnd();
    // The entries on screen changed (scrolled, resized, new rows).
    void visibleRowsChanged(int first, int last);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void applyGeometry();
    void scheduleWanted();
    void checkNearEnd();
    void onImageReady(const QString& key);

    FileEntryModel* model_;
    FileItemPaintContext context_;
    QPointer<ImageLoader> loader_;
    FileListItem* listItem_;
    FileGridItem* gridItem_;
    bool listMode_ = true;
    int pressRow_ = -1;
    QPoint pressPosition_;
    Qt::KeyboardModifiers pressModifiers_;
    bool dragging_ = false;
    bool longPressed_ = false;
    std::unique_ptr<ClockTimer> longPress_;
    QTimer wantedTimer_;
    QTimer spinnerTimer_;
    QSet<QString> visibleKeys_;
};
