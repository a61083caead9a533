/*
 * Lays tiles out in lines from the width alone. columnsAt() gives the count and tileSizeAt() the
 * size; place() and heightForWidth() both use them, so positions and reported height come from the
 * same figures. Adding a tile or resizing the grid places all tiles again.
 */
#include "app/pages/poster/widget/tile_grid.h"

#include <algorithm>
#include <cmath>

TileGrid::TileGrid(QSize tile, int maxColumns, int columnGap, int lineGap, QWidget* parent)
    : TileGrid(tile, maxColumns, columnGap, lineGap, 1, parent)
{
}

TileGrid::TileGrid(QSize tile, int maxColumns, int columnGap, int lineGap, qreal smallestScale, QWidget* parent)
    : QWidget(parent)
    , tile_(tile)
    , maxColumns_(std::max(1, maxColumns))
    , columnGap_(columnGap)
    , lineGap_(lineGap)
    , smallestScale_(std::clamp<qreal>(smallestScale, 0.1, 1))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TileGrid::addTile(QWidget* tile)
{
    tile->setParent(this);
    tiles_.append(tile);
    // setParent() hides a widget, so it has to be shown again.
    tile->show();
    place();
    // A new tile can start another line, so the layout must ask for the height again.
    updateGeometry();
}

int TileGrid::columnsAt(int width) const
{
    const int smallest = std::max(1, static_cast<int>(std::ceil(tile_.width() * smallestScale_)));
    // A line of n tiles has n - 1 gaps, so one gap is added to the width: with tiles of 100, gaps
    // of 10 and a width of 320, 330 / 110 gives 3.
    const int fit = (width + columnGap_) / (smallest + columnGap_);
    // At least one column is kept even when no tile fits, which also protects the divisions by
    // this count.
    return std::clamp(fit, 1, maxColumns_);
}

QSize TileGrid::tileSizeAt(int width) const
{
    if (smallestScale_ >= 1) {
        return tile_;
    }
    const int columns = columnsAt(width);
    // With tiles of 100 by 200, scale 0.8, gaps of 10 and a width of 300, three columns share 280:
    // each tile is 93 wide and 186 high.
    const int share = (width - (columns - 1) * columnGap_) / columns;
    const int tileWidth = std::clamp(share, 1, tile_.width());
    if (tileWidth == tile_.width()) {
        return tile_;
    }
    return {tileWidth, std::max(1, static_cast<int>(std::lround(qreal(tile_.height()) * tileWidth / tile_.width())))};
}

int TileGrid::heightForWidth(int width) const
{
    const int count = tileCount();
    if (count == 0) {
        return 0;
    }
    const int columns = columnsAt(width);
    // Rounds up: 7 tiles in 3 columns take 3 lines.
    const int lines = (count + columns - 1) / columns;
    return lines * tileSizeAt(width).height() + (lines - 1) * lineGap_;
}

QSize TileGrid::sizeHint() const
{
    // The preferred width is one line of full-size tiles, up to maxColumns_, and room for one tile
    // when the grid is empty.
    const int columns = std::min(maxColumns_, std::max(1, tileCount()));
    const int width = columns * tile_.width() + (columns - 1) * columnGap_;
    return {width, heightForWidth(width)};
}

QSize TileGrid::minimumSizeHint() const
{
    return {std::max(1, static_cast<int>(std::ceil(tile_.width() * smallestScale_))), 0};
}

void TileGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void TileGrid::place()
{
    const int columns = columnsAt(width());
    const QSize size = tileSizeAt(width());
    int index = 0;
    for (const QPointer<QWidget>& tile : std::as_const(tiles_)) {
        if (tile == nullptr) {
            // A tile destroyed elsewhere leaves a null pointer; index does not move on, so the
            // next tile takes its place.
            continue;
        }
        const int line = index / columns;
        const int column = index % columns;
        // At scale 1 the tiles keep the size they came with; only a shrinking grid sets it.
        if (smallestScale_ < 1 && tile->size() != size) {
            tile->setFixedSize(size);
        }
        tile->move(column * (size.width() + columnGap_), line * (size.height() + lineGap_));
        ++index;
    }
}
