/*
 * Computes the rectangles of a row's cells from left to right, and those of the icons and text
 * inside them.
 */
#include "app/pages/sync/sync_table_layout.h"

#include <algorithm>

namespace SyncTableLayout {

Cells cellsOf(const QRect& row)
{
    constexpr int fixedWidth = 5 * fixedColumn + 3 * actionColumn;
    // The fixed columns take 5 * 116 + 3 * 44 = 712. A row 1000 wide leaves 1000 - 32 - 712 = 256:
    // 170 for the name and the remaining 86 for the status, so rounding loses no pixel.
    const int free = std::max(0, row.width() - 2 * sidePadding - fixedWidth);
    const int nameWidth = free * 2 / 3;
    const int statusWidth = free - nameWidth;
    int left = row.left() + sidePadding;
    const auto next = [&left, &row](int width) {
        const QRect cell(left, row.top(), width, row.height());
        left += width;
        return cell;
    };
    Cells cells;
    cells.name = next(nameWidth);
    cells.status = next(statusWidth);
    cells.devices = next(fixedColumn);
    cells.localSize = next(fixedColumn);
    cells.globalSize = next(fixedColumn);
    cells.receive = next(fixedColumn);
    cells.send = next(fixedColumn);
    cells.share = next(actionColumn);
    cells.pause = next(actionColumn);
    cells.settings = next(actionColumn);
    return cells;
}

QRect actionIcon(const QRect& cell)
{
    return {cell.left() + (cell.width() - iconSize) / 2, cell.top() + (cell.height() - iconSize) / 2, iconSize, iconSize};
}

QRect nameIcon(const QRect& cell)
{
    return {cell.left(), cell.top() + (cell.height() - nameIconSize) / 2, nameIconSize, nameIconSize};
}

QRect nameText(const QRect& cell)
{
    const int left = cell.left() + nameIconSize + 10;
    // QRect::right() is left + width - 1: a cell at 16, 170 wide, gives text from 66 with width
    // 111.
    return {left, cell.top(), std::max(0, cell.right() - left - 8), cell.height()};
}

} // namespace SyncTableLayout
