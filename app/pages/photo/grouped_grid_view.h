#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/photo/grouped_timeline_layout.h"

#include <QAbstractItemView>

#include <span>
#include <utility>

// What the grid reads of its model besides the rows: the kind of every row, at once.
class GroupedItemKinds {
public:
    virtual ~GroupedItemKinds() = default;
    virtual std::span<const SliverGridItemType> itemKinds() const = 0;
};

// A scrolling grid of day headers and tiles over a list model whose rows are headers and
// entries (the model also being GroupedItemKinds). The geometry is laid out once per width and
// per model change; only the rows in view are painted, each by the item delegate with the row's
// rectangle (State_MouseOver on the hovered one). A click (press and release on one row) is
// reported with the point inside the row, for the row's own hit-testing.
class GroupedGridView final : public QAbstractItemView {
    Q_OBJECT

public:
    explicit GroupedGridView(QWidget* parent = nullptr);

    void setParameters(GroupedGridParameters parameters);
    // Clear space between the last column and the scroll bar (0 at first).
    void setScrollBarGap(int gap);
    const GroupedTimelineLayout& timelineLayout() const { return layout_; }
    void setModel(QAbstractItemModel* model) override;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

    // The first and last rows in view (or beyond it by `margin` pixels); {-1, -1} for none.
    std::pair<int, int> visibleRows(int margin = 0) const;
    int hoveredRow() const { return hovered_; }
    // The scroll offset, in pixels from the grid's top.
    int scrollOffset() const;
    void setScrollOffset(int offset);

Q_SIGNALS:
    void rowClicked(int row, QPoint inRow, Qt::MouseButton button);
    // The rows in view changed (scroll, resize, a new model).
    void viewChanged();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override { return scrollOffset(); }
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void relayout();
    void setHovered(int row);

    GroupedGridParameters parameters_;
    GroupedTimelineLayout layout_;
    int hovered_ = -1;
    int pressed_ = -1;
};
