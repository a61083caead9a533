#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file/file_item_paint.h"

#include <QStyledItemDelegate>

struct FileRow;

// Paints one entry of a folder view in grid mode, in its cell less a 5-pixel margin (so tiles
// stand 10 apart): the 76 x 76 picture above the name (13 px, at most two lines, cut with an
// ellipsis), spread evenly over the tile; the check box in the top right corner (none for an
// entry nobody may select); a spinner in the middle while the file is fetched; tinted blue
// while selected.
class FileGridItem final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int maxTileWidth = 130;
    static constexpr int gap = 10;
    static constexpr qreal aspect = 0.8; // width to height
    static constexpr int iconSize = 76;

    explicit FileGridItem(FileItemPaintContext context, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The cell the view lays the tiles out in.
    void setCell(QSize cell) { cell_ = cell; }

    // How many tiles a row of `width` holds, and the cell of each (tile plus gap).
    static int columnsFor(int width);
    static QSize cellFor(int width);
    // The tile inside a cell, its check box and its picture.
    static QRect tileRect(const QRect& cell);
    static QRect checkRect(const QRect& cell);
    static QRect iconRect(const QRect& cell);
    static void paintTile(QPainter& painter, const QRect& cell, const FileRow& row, bool selected, ImageLoader* images,
        qreal dpr);

private:
    FileItemPaintContext context_;
    QSize cell_ {maxTileWidth + gap, static_cast<int>(maxTileWidth / aspect) + gap};
};
