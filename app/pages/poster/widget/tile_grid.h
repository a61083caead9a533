#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

// Tiles of one size in lines, as many to a line as the width allows (at most `maxColumns`),
// the grid as high as its lines. With a smallest scale below 1, a narrower grid first shrinks the
// tiles (keeping their shape) so that a line keeps its count, and wraps only once they would fall
// under that scale; tiles never grow past their given size and never run off the grid.
class TileGrid : public QWidget {
    Q_OBJECT

public:
    TileGrid(QSize tile, int maxColumns, int columnGap, int lineGap, QWidget* parent = nullptr);
    TileGrid(QSize tile, int maxColumns, int columnGap, int lineGap, qreal smallestScale, QWidget* parent);

    // The grid owns the tile from now on.
    void addTile(QWidget* tile);
    int tileCount() const { return static_cast<int>(tiles_.size()); }
    // Tiles to a line at `width`.
    int columnsAt(int width) const;
    // The size of every tile at `width`.
    QSize tileSizeAt(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QSize tile_;
    int maxColumns_;
    int columnGap_;
    int lineGap_;
    qreal smallestScale_ = 1;
    QList<QPointer<QWidget>> tiles_;
};
