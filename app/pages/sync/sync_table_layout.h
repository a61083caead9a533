#pragma once

#include <QRect>

// Where the columns of the sync table lie in a row (and in its header): the name takes two
// thirds and the status one third of what the fixed columns leave.
namespace SyncTableLayout {

inline constexpr int rowHeight = 48;
inline constexpr int headerHeight = 44;
inline constexpr int sidePadding = 16;
inline constexpr int fixedColumn = 116;
inline constexpr int actionColumn = 44;
inline constexpr int iconSize = 20;
inline constexpr int nameIconSize = 40;
inline constexpr int ringSize = 36;

enum class Action { share, pause, settings };

struct Cells {
    QRect name;
    QRect status;
    QRect devices;
    QRect localSize;
    QRect globalSize;
    QRect receive;
    QRect send;
    QRect share;
    QRect pause;
    QRect settings;
};
Cells cellsOf(const QRect& row);
// The icon of an action cell, centred in it.
QRect actionIcon(const QRect& cell);
// The name cell's icon and text.
QRect nameIcon(const QRect& cell);
QRect nameText(const QRect& cell);

} // namespace SyncTableLayout
