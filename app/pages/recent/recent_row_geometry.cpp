/*
 * Lays a history entry out from top to bottom with a running y, using nothing but the entry and
 * the width. Painting, row height and hit testing agree when they pass the same two values.
 */
#include "app/pages/recent/recent_row_geometry.h"

#include <algorithm>

namespace {
constexpr int topPadding = 12;
constexpr int bottomPadding = 16;
constexpr int checkSize = 18;
constexpr int lineHeight = 40;
} // namespace

RecentRowGeometry RecentRowGeometry::of(const SdkRecentHistoryItem& entry, int width)
{
    RecentRowGeometry shape;
    const int left = 24;
    // Keeps at least 100 between the edges in a very narrow row: a width of 60 gives 124, not 36.
    const int right = std::max(left + 100, width - 24);
    int y = topPadding;
    shape.heading = QRect(left, y, right - left, headingHeight);
    y += headingHeight + 9;
    shape.check = QRect(left, y + (lineHeight - checkSize) / 2, checkSize, checkSize);
    // QRect::right() is the last pixel inside, so adding 13 leaves a gap of 12.
    shape.icon = QRect(shape.check.right() + 13, y, iconSize, iconSize);
    shape.title = QRect(shape.icon.right() + 13, y, std::max(0, right - shape.icon.right() - 13), lineHeight);
    y += lineHeight + 8;
    const int contentLeft = shape.title.left();
    if (entry.type() == 4) {
        const qsizetype pictures = entry.pictureL().size();
        // At width 730 the content runs from 106 to 706; less five gaps of 8 that is 560, so a
        // tile is 93 wide and 116 high.
        const int tileWidth = std::max(20, (right - contentLeft - gap * (columns - 1)) / columns);
        const int tileHeight = static_cast<int>(tileWidth / 0.8);
        const int shown = static_cast<int>(pictures <= columns ? pictures : columns);
        for (int i = 0; i < shown; ++i) {
            Tile tile;
            tile.box = QRect(contentLeft + i * (tileWidth + gap), y, tileWidth, tileHeight);
            // With 9 pictures, tiles 0 to 4 show pictures and the sixth becomes the "more" tile
            // with preview index 5. With exactly 6, the sixth still shows its picture.
            const bool more = pictures > columns && i == columns - 1;
            tile.isMore = more;
            tile.picture = more ? -1 : i;
            tile.previewIndex = std::clamp(i, 0, columns - 1);
            shape.tiles.append(tile);
        }
        // A group without pictures has no tiles and adds no height.
        y += shown > 0 ? tileHeight : 0;
    } else {
        Tile tile;
        tile.box = QRect(contentLeft, y, videoWidth, videoHeight);
        shape.tiles.append(tile);
        y += videoHeight;
    }
    shape.height = y + bottomPadding;
    return shape;
}

// The point is in row coordinates; the gaps between tiles give -1.
int RecentRowGeometry::tileAt(QPoint point) const
{
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        if (tiles.at(i).box.contains(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
