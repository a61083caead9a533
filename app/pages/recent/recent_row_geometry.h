#pragma once

#include "nas_sdk/struct/sdk_file_records.h"

#include <QList>
#include <QRect>

// Where the pieces of one history entry lie in its row, `width` wide (the row's own
// coordinates): the heading, the tick box, the icon, the title line and the content: the
// picture grid (6 columns, tiles 0.8 wide to high, 8 apart; with 7 or more pictures the first
// 5 and a sixth tile that opens the preview at the sixth picture) or the 222 x 139 video tile.
struct RecentRowGeometry {
    static constexpr int columns = 6;
    static constexpr int gap = 8;
    static constexpr int iconSize = 40;
    static constexpr int videoWidth = 222;
    static constexpr int videoHeight = 139;
    static constexpr int headingHeight = 28;

    struct Tile {
        QRect box;
        int previewIndex = 0;  // where the preview opens over the entry's list
        bool isMore = false;   // the sixth tile of a large group
        int picture = -1;      // the picture shown (-1: the video or the more tile)
    };

    QRect heading;
    QRect check;
    QRect icon;
    QRect title;
    QList<Tile> tiles;
    int height = 0;

    static RecentRowGeometry of(const SdkRecentHistoryItem& entry, int width);
    // The tile under a point of the row, -1 when none.
    int tileAt(QPoint point) const;
};
