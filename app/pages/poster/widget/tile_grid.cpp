#include "app/pages/poster/widget/tile_grid.h"

#include <algorithm>

TileGrid::TileGrid(QSize tile, int maxColumns, int columnGap, int lineGap, QWidget* parent)
    : QWidget(parent)
    , tile_(tile)
    , maxColumns_(std::max(1, maxColumns))
    , columnGap_(columnGap)
    , lineGap_(lineGap)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TileGrid::addTile(QWidget* tile)
{
    tile->setParent(this);
    tiles_.append(tile);
    tile->show();
    place();
    updateGeometry();
}

int TileGrid::columnsAt(int width) const
{
    const int fit = (width + columnGap_) / std::max(1, tile_.width() + columnGap_);
    return std::clamp(fit, 1, maxColumns_);
}

int TileGrid::heightForWidth(int width) const
{
    const int count = tileCount();
    if (count == 0) {
        return 0;
    }
    const int columns = columnsAt(width);
    const int lines = (count + columns - 1) / columns;
    return lines * tile_.height() + (lines - 1) * lineGap_;
}

QSize TileGrid::sizeHint() const
{
    const int columns = std::min(maxColumns_, std::max(1, tileCount()));
    const int width = columns * tile_.width() + (columns - 1) * columnGap_;
    return {width, heightForWidth(width)};
}

QSize TileGrid::minimumSizeHint() const
{
    return {tile_.width(), 0};
}

void TileGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void TileGrid::place()
{
    const int columns = columnsAt(width());
    int index = 0;
    for (const QPointer<QWidget>& tile : std::as_const(tiles_)) {
        if (tile == nullptr) {
            continue;
        }
        const int line = index / columns;
        const int column = index % columns;
        tile->move(column * (tile_.width() + columnGap_), line * (tile_.height() + lineGap_));
        ++index;
    }
}
