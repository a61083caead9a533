#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

// Tiles of one size in lines, as many to a line as the width allows (at most `maxColumns`),
// the grid as high as its lines. A narrower window wraps the tiles onto more lines instead of
// cutting them off; a resize only moves them.
class TileGrid : public QWidget {
    Q_OBJECT

public:
    TileGrid(QSize tile, int maxColumns, int columnGap, int lineGap, QWidget* parent = nullptr);

    // The grid owns the tile from now on.
    void addTile(QWidget* tile);
    int tileCount() const { return static_cast<int>(tiles_.size()); }
    // Tiles to a line at `width`.
    int columnsAt(int width) const;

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
    QList<QPointer<QWidget>> tiles_;
};
